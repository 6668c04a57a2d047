/*
 * Shows the quality settings of one video format and keeps level, scaling and custom options in
 * step. The constructor creates the rows once; afterwards each changed() of the format runs
 * follow(), which first lets react() correct the settings and then shows, hides and refreshes the
 * rows from the result. react() recognises a change by comparing with m_shownQuality and
 * m_shownScaling, the values seen last. Its own writes raise changed() again, so these two must be
 * up to date before a setter is called.
 */
#include "TalvoUIKit/Editors/VideoQualitySection.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/QualityWarningViews.h"

#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

using QualityType = VideoFormat::CustomQualityType;

IntegralSlider* slider(const QString& title, HV::Binding<int> value, IntegralSlider::Range range, QFormLayout* form,
                       QWidget* parent)
{
    // The formats keep these values as int while the slider works on qint64, so the binding is
    // converted here once for all the sliders.
    auto* row = new IntegralSlider(title, HV::Bindings::convert<qint64>(value), 1, range, parent);
    row->addTo(form);
    return row;
}

// The bitrate rows show the value the output encodes with, in kbit/s (the
// unit as it stands, not looked up in the string tables).
IntegralSlider* bitrateSlider(const QString& title, HV::Binding<int> value, IntegralSlider::Range range,
                              QFormLayout* form, QWidget* parent)
{
    IntegralSlider* row = slider(title, std::move(value), range, form, parent);
    row->setUnit(QStringLiteral("kbit/s"));
    return row;
}

} // namespace

// The remembered level and scaling start with the format's own values. The first follow()
// therefore finds no difference, and merely opening the section resets nothing in the format.
VideoQualitySection::VideoQualitySection(VideoFormat& format, QWidget* parent)
    : QWidget(parent), m_format(&format), m_shownQuality(format.quality()), m_shownScaling(format.scaling())
{
    using Quality = Format::Quality;
    m_form = new QFormLayout(this);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_quality = new OptionPickerRow(
        localized("Video Quality"),
        std::function<QList<OptionPickerRow::Entry<Quality>>()>([] { return OptionPickerRow::entriesOf(KitEnums::allCases<Quality>()); }),
        HV::Binding<Quality>::property(&format, &VideoFormat::quality, &VideoFormat::setQuality, Quality::medium), this);
    m_quality->addTo(m_form);
    m_customWarning = new CustomQualityWarningView(this);
    m_form->addRow(m_customWarning);
    m_copyWarning = new CopyQualityWarningView(this);
    m_form->addRow(m_copyWarning);

    // The upper end is kept at 100 or more so that the range can't turn upside down: a maximum of
    // 60 gives 100 to 100, one of 20000 gives 100 to 20000.
    const IntegralSlider::Range bitrates{100, qMax(100, format.maximumAllowedBitrate())};
    // Null for a format without rate control. The mode, ceiling, CRF and CQ rows are then not
    // created and their pointers stay null, which follow() detects by m_mode.
    auto* variable = dynamic_cast<VariableBitrateVideoFormat*>(&format);
    if (variable != nullptr) {
        // The callback holds a guarded pointer, so a picker that asks for its entries after the
        // format is gone gets an empty list.
        const QPointer<VideoFormat> guarded(&format);
        m_mode = new OptionPickerRow(
            localized("Mode"), std::function<QList<OptionPickerRow::Entry<QualityType>>()>([guarded] {
                return guarded ? OptionPickerRow::entriesOf(guarded->supportedQualityTypes())
                               : QList<OptionPickerRow::Entry<QualityType>>();
            }),
            HV::Binding<QualityType>::property(&format, &VideoFormat::customQualityType, &VideoFormat::setCustomQualityType),
            this);
        m_mode->addTo(m_form);
    }
    m_bitrate = bitrateSlider(localized("Bitrate"),
                              HV::Binding<int>::property(&format, &VideoFormat::customBitrate, &VideoFormat::setBitrate),
                              bitrates, m_form, this);
    if (variable != nullptr) {
        m_maximumBitrate = bitrateSlider(localized("Max Bitrate"),
                                         HV::Binding<int>::property(variable, &VariableBitrateVideoFormat::customMaximumBitrate,
                                                                    &VariableBitrateVideoFormat::setMaximumBitrate),
                                         bitrates, m_form, this);
        // On the CRF scale a lower number means better quality and a larger file, the reverse of
        // the bitrate sliders.
        m_crf = slider(QStringLiteral("CRF"),
                       HV::Binding<int>::property(variable, qOverload<>(&VariableBitrateVideoFormat::crf),
                                                  &VariableBitrateVideoFormat::setCrf),
                       {0, 51}, m_form, this);
        m_constantQuality = slider(QStringLiteral("CQ"),
                                   HV::Binding<int>::property(variable, qOverload<>(&VariableBitrateVideoFormat::constantQuality),
                                                              &VariableBitrateVideoFormat::setConstantQuality),
                                   {0, 100}, m_form, this);
    }

    m_copyCompatibleTrack = new QCheckBox(localized("Copy Compatible Video Track"), this);
    HV::bind(m_copyCompatibleTrack, HV::Binding<bool>::property(&format, &VideoFormat::allowCopyingOfCompatibleTrack,
                                                                &VideoFormat::setAllowCopyingOfCompatibleTrack));
    m_form->addRow(m_copyCompatibleTrack);

    // One signal stands for every setting of the format, so follow() has to work out for itself
    // what has changed.
    connect(&format, &Format::changed, this, &VideoQualitySection::follow);
    follow();
}

void VideoQualitySection::react(Format::Quality quality, const std::optional<Scaling>& scaling)
{
    using Quality = Format::Quality;
    const bool qualityChanged = quality != m_shownQuality;
    // Only a scaling that is present and new counts. Removing one, or a changed() that leaves it
    // as it was, gives false.
    const bool scalingSet = scaling.has_value() && scaling != m_shownScaling;
    const bool hasScaling = scaling.has_value();
    // The state is taken first: the writes below come back through
    // changed() and must not react again.
    m_shownQuality = quality;
    m_shownScaling = scaling;
    VideoFormat& format = *m_format;
    const QList<QualityType> types = format.supportedQualityTypes();
    // This test comes first, so if "Copy" and a new scaling arrive in the same change, the level
    // wins and the scaling is dropped.
    if (qualityChanged && quality == Quality::copy && hasScaling && !types.isEmpty()) {
        // Emptied together with the format's scaling, so that choosing the same scaling again
        // later counts as new and moves the level off "Copy".
        m_shownScaling.reset();
        format.setScaling(std::nullopt);
    } else if (qualityChanged && quality == Quality::custom) {
        auto* variable = dynamic_cast<VariableBitrateVideoFormat*>(&format);
        // Constant quality is preferred to the rate factor, whatever the order of the list:
        // bitrate, CRF and CQ together start at CQ 50, bitrate and CRF at CRF 25, bitrate alone at
        // the default bitrates. This runs at each change to "Custom", so a CRF moved to 18 is back
        // at 25 after a visit to another level.
        if (variable != nullptr && types.contains(QualityType::constantQuality)) {
            variable->setCustomQualityType(QualityType::constantQuality);
            variable->setConstantQuality(50);
        } else if (variable != nullptr && types.contains(QualityType::constantRateFactor)) {
            variable->setCustomQualityType(QualityType::constantRateFactor);
            variable->setCrf(25);
        } else {
            // Reached by formats without rate control and by those that offer neither constant
            // quality nor a rate factor.
            format.setAllowCopyingOfCompatibleTrack(false);
            format.setBitrate(format.defaultBitrate());
            if (variable != nullptr)
                variable->setMaximumBitrate(variable->defaultMaximumBitrate());
        }
    } else if (scalingSet && !qualityChanged && quality == Quality::copy) {
        // Recorded before the write: the nested call then sees "Medium" as already known and does
        // nothing. For example, with "Copy" shown, a first scaling gives qualityChanged false and
        // scalingSet true, and the level becomes "Medium".
        m_shownQuality = Quality::medium;
        format.setQuality(Quality::medium);
    }
}

void VideoQualitySection::follow()
{
    if (!m_format)
        return;
    // This must come before the values are read below, because it may change level, type and
    // scaling. The rows then show the corrected state.
    react(m_format->quality(), m_format->scaling());
    const VideoFormat& format = *m_format;
    const QList<QualityType> types = format.supportedQualityTypes();
    const bool offered = !types.isEmpty();
    const Format::Quality quality = format.quality();
    const bool custom = offered && quality == Format::Quality::custom;
    m_quality->setVisible(offered);
    m_customWarning->setVisible(custom);
    m_copyWarning->setVisible(offered && quality == Format::Quality::copy);
    const QualityType type = format.customQualityType();
    const bool variable = m_mode != nullptr;
    // A single offered type shows the bitrate sliders, whichever it is.
    const bool single = types.size() == 1;
    // With bitrate and CRF offered and CRF stored, this is false and only the CRF slider appears;
    // with a single type it is true whatever is stored.
    const bool bitrates = !variable || single || type == QualityType::bitrate;
    if (variable) {
        // A picker with one entry would leave nothing to choose, so it shows only for two or more
        // types.
        m_mode->setVisible(custom && !single);
        m_mode->refresh();
        m_maximumBitrate->setVisible(custom && bitrates);
        m_maximumBitrate->refresh();
        m_crf->setVisible(custom && !single && type == QualityType::constantRateFactor);
        m_crf->refresh();
        m_constantQuality->setVisible(custom && !single && type == QualityType::constantQuality);
        m_constantQuality->refresh();
    }
    m_bitrate->setVisible(custom && bitrates);
    // The rows have no refresh signal of their own here, so each is refreshed by hand, hidden ones
    // included; a row is then current when it appears.
    m_bitrate->refresh();
    m_quality->refresh();
    m_copyCompatibleTrack->setChecked(format.allowCopyingOfCompatibleTrack());
}
