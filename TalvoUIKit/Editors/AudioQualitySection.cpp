/*
 * Builds the rows once and then lets follow() decide which of them are visible. Edits go through
 * bindings into the format, whose changed signal calls follow(), and that refreshes the rows. The
 * section remembers the last quality it saw, so it can tell a switch of level from any other
 * change.
 */
#include "TalvoUIKit/Editors/AudioQualitySection.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/QualityWarningViews.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

// The remembered quality starts at the format's current one, so opening a format that is already
// custom keeps its stored bitrate and copy setting.
AudioQualitySection::AudioQualitySection(LossyAudioFormat& format, QWidget* parent)
    : EditorSection(localized("Audio"), parent), m_format(&format), m_shownQuality(format.quality())
{
    using Quality = Format::Quality;
    using BitrateType = LossyAudioFormat::BitrateType;
    m_quality = new OptionPickerRow(
        localized("Audio Quality"),
        std::function<QList<OptionPickerRow::Entry<Quality>>()>([] { return OptionPickerRow::entriesOf(KitEnums::allCases<Quality>()); }),
        HV::Binding<Quality>::property(&format, &AudioFormat::quality, &AudioFormat::setQuality, Quality::medium), this);
    m_quality->addTo(form());

    m_customWarning = new CustomQualityWarningView(this);
    form()->addRow(m_customWarning);
    m_copyWarning = new CopyQualityWarningView(this);
    form()->addRow(m_copyWarning);

    // The types are read once, here. With fewer than two there is nothing to choose, so the row is
    // not made and its pointer stays null, which follow() has to check.
    const QList<BitrateType> types = format.supportedBitrateTypes();
    if (types.size() >= 2) {
        m_bitrateType = new OptionPickerRow(
            localized("Bitrate Type"),
            std::function<QList<OptionPickerRow::Entry<BitrateType>>()>([types] { return OptionPickerRow::entriesOf(types); }),
            HV::Binding<BitrateType>::property(&format, &LossyAudioFormat::bitrateType, &LossyAudioFormat::setBitrateType),
            this);
        m_bitrateType->addTo(form());
    }
    // The upper limit is also read only here, so a later change of the format's maximum does not
    // reach the slider.
    m_bitrate = new IntegralSlider(
        localized("Bitrate"),
        HV::Bindings::convert<qint64>(
            HV::Binding<int>::property(&format, &LossyAudioFormat::bitrate, &LossyAudioFormat::setBitrate)),
        1, {32, format.maxBitrate()}, this);
    m_bitrate->addTo(form());

    m_copyCompatibleTrack = new QCheckBox(localized("Copy Compatible Audio Track"), this);
    HV::bind(m_copyCompatibleTrack,
             HV::Binding<bool>::property(&format, &LossyAudioFormat::allowCopyingOfCompatibleTrack,
                                         &LossyAudioFormat::setAllowCopyingOfCompatibleTrack));
    form()->addRow(m_copyCompatibleTrack);

    connect(&format, &Format::changed, this, &AudioQualitySection::follow);
    // Called once by hand, because the rows' initial visibility must be set before any change is
    // signalled.
    follow();
}

void AudioQualitySection::follow()
{
    if (!m_format)
        return;
    const Format::Quality quality = m_format->quality();
    if (quality != m_shownQuality) {
        // Stored before the setters below run, because a setter that signals a change enters
        // follow() again. With the old value still in place, that inner call would take the switch
        // for a new one and repeat the reset.
        m_shownQuality = quality;
        // Custom starts from the format's own bitrate, never from a copy.
        if (quality == Format::Quality::custom) {
            // This runs only on the step into custom. Going from medium to custom loads the
            // default bitrate, while moving the bitrate slider afterwards leaves the quality
            // unchanged and so keeps the chosen value.
            m_format->setAllowCopyingOfCompatibleTrack(false);
            m_format->setBitrate(m_format->defaultBitrate());
        }
    }
    const bool custom = quality == Format::Quality::custom;
    m_customWarning->setVisible(custom);
    m_copyWarning->setVisible(quality == Format::Quality::copy);
    if (m_bitrateType != nullptr) {
        m_bitrateType->setVisible(custom);
        m_bitrateType->refresh();
    }
    m_bitrate->setVisible(custom);
    m_bitrate->refresh();
    m_quality->refresh();
    // QCheckBox signals a toggle only when its state really changes, so setting the same value
    // here does not write back to the format.
    m_copyCompatibleTrack->setChecked(m_format->allowCopyingOfCompatibleTrack());
}
