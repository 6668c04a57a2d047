/*
 * Edits how a preset treats subtitles: copying them, burning them in, and the look of the burned
 * text. The font size, font name and vertical offset are fields of one options value, so their
 * controls share a single binding to it, and member() narrows that binding to one field. Edits go
 * to the preset, and its signals refresh the controls. follow() runs at the end of the constructor
 * and on changes of the burn-in switch, the options or the container, and decides only what is
 * visible.
 */
#include "TalvoUIKit/Editors/VideoSubtitlesSection.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/IntegerFieldTie.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

using Options = VideoPreset::BurnedSubtitleOptions;

// A field of the burn-in options, read and written through the whole value.
template<typename T>
HV::Binding<T> member(const HV::Binding<Options>& options, T Options::*field)
{
    // Both functions keep their own copy of the options binding, so the returned binding may
    // outlive the one passed in.
    return HV::Binding<T>([options, field] { return options.get().*field; },
                          [options, field](const T& value) {
                              // The whole value is read again at the moment of writing, so the
                              // other fields keep their latest state. Moving the offset from 0 to
                              // 20 with a font size of 18 stored writes back 18 and 20 together.
                              Options changed = options.get();
                              changed.*field = value;
                              options.set(changed);
                          });
}

} // namespace

VideoSubtitlesSection::VideoSubtitlesSection(VideoPreset& preset, QWidget* parent)
    : EditorSection(localized("Subtitles"), parent), m_preset(&preset)
{
    m_copySubtitles = new QCheckBox(localized("Copy Subtitles From Source"), this);
    HV::bind(m_copySubtitles, HV::Binding<bool>::property(&preset, &VideoPreset::copySubtitles, &VideoPreset::setCopySubtitles))
        ->refreshOn(&preset, &VideoPreset::copySubtitlesChanged);
    form()->addRow(m_copySubtitles);
    m_burnSubtitles = new QCheckBox(localized("Burn Subtitles Into Video"), this);
    HV::bind(m_burnSubtitles, HV::Binding<bool>::property(&preset, &VideoPreset::burnSubtitlesIntoVideo,
                                                          &VideoPreset::setBurnSubtitlesIntoVideo))
        ->refreshOn(&preset, &VideoPreset::burnSubtitlesIntoVideoChanged);
    form()->addRow(m_burnSubtitles);

    const HV::Binding<Options> burnIn = options();
    // An empty size means that none is set. The checkbox and the slider below share this one
    // optional value, the checkbox for whether there is a size and the slider for the number.
    const HV::Binding<std::optional<qint64>> size = HV::Bindings::convert<qint64>(member(burnIn, &Options::fontSize));
    m_fontSizeToggle = new QCheckBox(localized("Font Size"), this);
    HV::bindOptionalToggle(m_fontSizeToggle, size, defaultFontSize)->refreshOn(&preset, &VideoPreset::burnedSubtitleOptionsChanged);
    form()->addRow(m_fontSizeToggle);
    // The slider offers sizes from 9 to 32.
    m_fontSize = new IntegralSlider(size, 1, defaultFontSize, {9, 32}, this);
    m_fontSize->refreshOn(&preset, &VideoPreset::burnedSubtitleOptionsChanged);
    m_fontSize->addTo(form());

    using Font = Options::Font;
    // The entry's value is the optional font name itself, so an entry without a name stores an
    // empty optional instead of some placeholder text.
    m_fontName = new OptionPickerRow(localized("Font Name"), std::function<QList<OptionPickerRow::Entry<std::optional<QString>>>()>([] {
                                         QList<OptionPickerRow::Entry<std::optional<QString>>> entries;
                                         for (const Font& font : Font::allValues())
                                             entries.append({font.label(), font.fontName});
                                         return entries;
                                     }),
                                     member(burnIn, &Options::fontName), this);
    m_fontName->refreshOn(&preset, &VideoPreset::burnedSubtitleOptionsChanged);
    m_fontName->addTo(form());
    // Each family in its own face, at the standard size.
    QComboBox* box = m_fontName->comboBox();
    // Row and font are matched by position. This holds because the entries above come from the
    // same list in the same order; sorting or filtering the entries would put the wrong face on a
    // row. The double bound keeps the index inside both lists.
    const QList<Font>& fonts = Font::allValues();
    for (int row = 0; row < box->count() && row < fonts.size(); ++row) {
        // Starting from the box's own font keeps its size, and an entry without a family name
        // stays in the box's normal face.
        QFont face = box->font();
        if (fonts.at(row).fontName)
            face.setFamily(*fonts.at(row).fontName);
        box->setItemData(row, face, Qt::FontRole);
    }

    m_verticalOffset = new NumberField(this);
    // The object name stays in English whatever the language; the accessible name is the
    // translated one.
    m_verticalOffset->setObjectName(QStringLiteral("Vertical Offset"));
    m_verticalOffset->setAccessibleName(localized("Vertical Offset"));
    TalvoUIKit::bindInteger(m_verticalOffset, HV::Bindings::convert<qint64>(member(burnIn, &Options::verticalOffset)))
        ->refreshOn(&preset, &VideoPreset::burnedSubtitleOptionsChanged);
    form()->addRow(localized("Vertical Offset"), m_verticalOffset);

    connect(&preset, &VideoPreset::burnSubtitlesIntoVideoChanged, this, &VideoSubtitlesSection::follow);
    connect(&preset, &VideoPreset::burnedSubtitleOptionsChanged, this, &VideoSubtitlesSection::follow);
    // The container decides whether the section is shown at all, so a change of container has to
    // be followed too.
    connect(&preset, &VideoPreset::containerChanged, this, &VideoSubtitlesSection::follow);
    follow();
}

HV::Binding<Options> VideoSubtitlesSection::options() const
{
    // Reads m_preset, which the constructor's initialiser list has already set when the body calls
    // this.
    return HV::Binding<Options>::property(m_preset.data(), &VideoPreset::burnedSubtitleOptions,
                                          &VideoPreset::setBurnedSubtitleOptions);
}

void VideoSubtitlesSection::follow()
{
    if (!m_preset)
        return;
    VideoPreset& preset = *m_preset;
    const bool burns = preset.burnSubtitlesIntoVideo();
    m_burnSubtitles->setVisible(preset.supportsSubtitleMuxing());
    m_fontSizeToggle->setVisible(burns);
    // Needs both the burn-in switch and a stored size: with burning on and no size, only the
    // checkbox is visible.
    m_fontSize->setVisible(burns && preset.burnedSubtitleOptions().fontSize.has_value());
    m_fontName->setVisible(burns);
    m_verticalOffset->setVisible(burns);
    // Hiding a field does not hide the label that the form layout made for it, so the label is
    // switched separately.
    if (QWidget* label = form()->labelForField(m_verticalOffset))
        label->setVisible(burns);
    // A container without a default subtitle format hides the whole section, whatever the rows
    // above were set to. The settings in the preset are left as they are.
    const bool shown = Format::defaultSubtitleFormat(preset.container()).has_value();
    // A section of its own (no parent) is never opened as a window here.
    if (parentWidget() != nullptr || !shown)
        setVisible(shown);
}
