#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QStackedLayout;

// The "Use Hardware Acceleration" row of a video format that supports
// acceleration. It first shows the title with a small spinner while it asks
// whether the format's encoder for conversions without acceleration is
// available; then the switch over isHardwareAccelerationEnabled when it is
// (also when the format names none, which is logged), or nothing when it is
// not, so that acceleration cannot be switched off. The question is asked
// once per row; a row that is gone when the answer comes is left alone.
// Main thread.
class HardwareAccelerationToggle final : public QWidget
{
    Q_OBJECT

public:
    explicit HardwareAccelerationToggle(VideoFormat& format, QWidget* parent = nullptr);

    // None until the answer came.
    std::optional<bool> canDisableHardwareAcceleration() const { return m_canDisable; }
    QWidget* progressRow() const { return m_progressRow; }
    QCheckBox* toggle() const { return m_toggle; }

Q_SIGNALS:
    // Emitted once, when the answer came.
    void answered();

private:
    void setCanDisable(bool canDisable);

    QPointer<VideoFormat> m_format;
    std::optional<bool> m_canDisable;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_progressRow = nullptr;
    QCheckBox* m_toggle = nullptr;
};
