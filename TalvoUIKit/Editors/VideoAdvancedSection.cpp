/*
 * Fills a collapsible section with the form rows for a video format's less common settings. The
 * rows that are bound here write through property bindings on the format and read again on its
 * changed signal, so an edit made elsewhere shows up too. The constructor adds the rows in screen
 * order: the common ones first, then those of H.264, then the caller's callback, which runs before
 * the constructor returns.
 */
#include "TalvoUIKit/Editors/VideoAdvancedSection.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/CollapsibleSection.h"
#include "TalvoUIKit/Editors/FramerateSelectionView.h"
#include "TalvoUIKit/Editors/HardwareAccelerationToggle.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Formats/H264Format.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

// Only makes the row and ties it to the format; the caller still has to place it with addTo(), and
// the order of those calls is the order on screen.
template<KitEnum E, typename Get, typename Set>
OptionPickerRow* enumRow(const char* title, VideoFormat& format, Get getter, Set setter, QWidget* parent)
{
    auto* row = new OptionPickerRow(
        localized(title), std::function<QList<OptionPickerRow::Entry<E>>()>([] { return OptionPickerRow::entriesOf(KitEnums::allCases<E>()); }),
        HV::Binding<E>::property(&format, getter, setter), parent);
    row->refreshOn(&format, &Format::changed);
    return row;
}

} // namespace

VideoAdvancedSection::VideoAdvancedSection(VideoFormat& format, const AdditionalContent& additionalContent, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_section = new CollapsibleSection(localized("Advanced Video Options"), this);
    column->addWidget(m_section);
    QWidget* content = m_section->content();
    m_form = new QFormLayout(content);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_framerate = new FramerateSelectionView(format, content);
    m_form->addRow(m_framerate);
    m_interlacement = enumRow<VideoFormat::Interlacement>("Interlacement", format, &VideoFormat::interlacement,
                                                          &VideoFormat::setInterlacement, content);
    m_interlacement->addTo(m_form);
    m_colorHandling = enumRow<VideoFormat::ColorHandling>("Color Handling", format, &VideoFormat::colorHandling,
                                                          &VideoFormat::setColorHandling, content);
    m_colorHandling->addTo(m_form);
    // Support is asked once, here; a later change of the format neither adds nor removes this row.
    if (format.supportsHardwareAcceleration()) {
        m_hardwareAcceleration = new HardwareAccelerationToggle(format, content);
        m_form->addRow(m_hardwareAcceleration);
    }
    addH264Rows(format);
    if (additionalContent)
        additionalContent(m_form, content);
}

void VideoAdvancedSection::addH264Rows(VideoFormat& format)
{
    // The cast decides by the object's real type; for another format both keyframe members stay
    // null and no row is added.
    auto* h264 = dynamic_cast<H264Format*>(&format);
    if (h264 == nullptr)
        return;
    QWidget* content = m_section->content();
    const HV::Binding<std::optional<int>> interval = HV::Binding<std::optional<int>>::property(
        h264, &H264Format::forcedKeyframeInterval, &H264Format::setForcedKeyframeInterval);
    m_keyframeToggle = new QCheckBox(localized("Keyframe Interval"), content);
    // The 50 here and the 50 given to the slider below are the same interval, so they must be
    // changed together.
    HV::bindOptionalToggle(m_keyframeToggle, interval, 50)->refreshOn(h264, &Format::changed);
    m_form->addRow(m_keyframeToggle);
    m_keyframeInterval = new IntegralSlider(HV::Bindings::convert<qint64>(interval), 1, 50, {1, 1000}, content);
    m_keyframeInterval->addTo(m_form);
    // The slider has a value to show only while an interval is set: with none it is hidden, with
    // 50 stored it is visible and reads 50. Switching the toggle changes the format, whose signal
    // then runs this.
    const auto follow = [this, h264] {
        m_keyframeInterval->setVisible(h264->forcedKeyframeInterval().has_value());
        m_keyframeInterval->refresh();
    };
    connect(h264, &Format::changed, m_keyframeInterval, follow);
    // No change has been signalled yet, so the first state has to be set by hand.
    follow();
}
