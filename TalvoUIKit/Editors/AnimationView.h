#pragma once

#include "TalvoKit/Presets/AnimatedImagePresets.h"

#include <QWidget>

class IntegralSlider;
class OptionPickerRow;
class ScalingView;

// The editor of an animated picture's format (GIF, animated AVIF and WebP):
// how often it repeats ("Do not loop" -1, "Loop forever" 0, 1 to 19 loops),
// its whole-number frame rate (10 to 50) and its scaling. Every edit is
// written into the format at once; the view follows its changed(); a loop
// count outside the options shows no choice and stays.
class AnimationView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 largestLoopCount = 19;

    explicit AnimationView(AnimationFormat& format, QWidget* parent = nullptr);

    OptionPickerRow* loop() const { return m_loop; }
    IntegralSlider* framerate() const { return m_framerate; }
    ScalingView* scaling() const { return m_scaling; }

private:
    OptionPickerRow* m_loop = nullptr;
    IntegralSlider* m_framerate = nullptr;
    ScalingView* m_scaling = nullptr;
};
