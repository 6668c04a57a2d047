#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

#include <QWidget>

#include <functional>

class CollapsibleSection;
class FramerateSelectionView;
class HardwareAccelerationToggle;
class OptionPickerRow;
class QCheckBox;
class QFormLayout;
class IntegralSlider;

// The collapsible "Advanced Video Options" of a video format, collapsed at
// first: the frame rate, "Interlacement", "Color Handling", the hardware
// acceleration row where the format supports acceleration, the H.264
// format's own rows ("Keyframe Interval" and its slider), then the rows the
// embedding editor adds. Every edit is written into the format at once.
class VideoAdvancedSection final : public QWidget
{
    Q_OBJECT

public:
    // Adds the embedding editor's rows to the section's form.
    using AdditionalContent = std::function<void(QFormLayout* form, QWidget* parent)>;

    VideoAdvancedSection(VideoFormat& format, const AdditionalContent& additionalContent, QWidget* parent = nullptr);

    CollapsibleSection* section() const { return m_section; }
    QFormLayout* form() const { return m_form; }
    FramerateSelectionView* framerate() const { return m_framerate; }
    OptionPickerRow* interlacement() const { return m_interlacement; }
    OptionPickerRow* colorHandling() const { return m_colorHandling; }
    // Null where the format does not support acceleration.
    HardwareAccelerationToggle* hardwareAcceleration() const { return m_hardwareAcceleration; }
    // The H.264 rows; null for every other format.
    QCheckBox* keyframeIntervalToggle() const { return m_keyframeToggle; }
    IntegralSlider* keyframeInterval() const { return m_keyframeInterval; }

private:
    void addH264Rows(VideoFormat& format);

    CollapsibleSection* m_section = nullptr;
    QFormLayout* m_form = nullptr;
    FramerateSelectionView* m_framerate = nullptr;
    OptionPickerRow* m_interlacement = nullptr;
    OptionPickerRow* m_colorHandling = nullptr;
    HardwareAccelerationToggle* m_hardwareAcceleration = nullptr;
    QCheckBox* m_keyframeToggle = nullptr;
    IntegralSlider* m_keyframeInterval = nullptr;
};
