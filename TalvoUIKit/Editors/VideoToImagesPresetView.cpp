/*
 * Builds a form with the image format and the frame interval and ties each control to the preset
 * through bindings. The "Extract" picker and the number field share one binding on the preset's
 * framerate, so an edit in either goes through the same setter. framerateChanged then refreshes
 * both and lets follow() show or hide the interval row. The value is handled as seconds between
 * frames, with 0 for every frame.
 */
#include "TalvoUIKit/Editors/VideoToImagesPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/IntegerFieldTie.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

VideoToImagesPresetView::VideoToImagesPresetView(VideoToImagesPreset& preset, QWidget* parent)
    : QWidget(parent), m_preset(&preset)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* section = new EditorSection(QString(), this);
    QFormLayout* form = section->form();
    using ImageFormat = VideoToImagesPreset::ImageFormat;
    m_format = new OptionPickerRow(
        localized("Format"),
        std::function<QList<OptionPickerRow::Entry<ImageFormat>>()>([] { return OptionPickerRow::entriesOf(KitEnums::allCases<ImageFormat>()); }),
        HV::Binding<ImageFormat>::property(&preset, &VideoToImagesPreset::imageFormat, &VideoToImagesPreset::setImageFormat),
        section);
    m_format->refreshOn(&preset, &VideoToImagesPreset::imageFormatChanged);
    m_format->addTo(form);

    const HV::Binding<qint64> interval =
        HV::Binding<qint64>::property(&preset, &VideoToImagesPreset::framerate, &VideoToImagesPreset::setFramerate);
    // The entries function can be called long after the constructor has returned, so it holds a
    // guarded pointer and reads 0 once the preset is gone.
    const QPointer<VideoToImagesPreset> guarded(&preset);
    // The entries are computed rather than fixed because "Custom" carries the stored interval.
    // With 12 stored they are 0 and 12, so the picker finds its current value; with 0 stored they
    // are 0 and 5, and choosing "Custom" writes 5.
    m_extract = new OptionPickerRow(localized("Extract"), std::function<QList<OptionPickerRow::Entry<qint64>>()>([guarded] {
                                        const qint64 current = guarded ? guarded->framerate() : 0;
                                        return QList<OptionPickerRow::Entry<qint64>>{
                                            {localized("Every frame"), 0},
                                            {localized("Custom"), current != 0 ? current : customInterval}};
                                    }),
                                    interval, section);
    m_extract->refreshOn(&preset, &VideoToImagesPreset::framerateChanged);
    m_extract->addTo(form);

    // The field and both labels sit in one widget, so follow() can hide them together.
    m_intervalRow = new QWidget(section);
    auto* row = new QHBoxLayout(m_intervalRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(localized("Extract frame every"), m_intervalRow));
    m_interval = new NumberField(m_intervalRow);
    m_interval->setAccessibleName(localized("Extract frame every"));
    // The check lets 0 through: typing it stores 0, and follow() then hides the row. A value such
    // as -3 is refused.
    TalvoUIKit::bindInteger(m_interval, interval, [](qint64 seconds) { return seconds >= 0; })
        ->refreshOn(&preset, &VideoToImagesPreset::framerateChanged);
    row->addWidget(m_interval);
    row->addWidget(new QLabel(localized("seconds"), m_intervalRow));
    row->addStretch(1);
    form->addRow(m_intervalRow);
    column->addWidget(section);
    connect(&preset, &VideoToImagesPreset::framerateChanged, this, &VideoToImagesPresetView::follow);
    // The signal reports later changes only, so the row's first state is set here.
    follow();
}

void VideoToImagesPresetView::follow()
{
    if (m_preset)
        m_intervalRow->setVisible(m_preset->framerate() != 0);
}
