#pragma once

#include <QList>
#include <QPointer>
#include <QSlider>
#include <QString>

#include <functional>

class CropEditorState;
class QLabel;

// The strip above the crop canvas that picks the moment of the video whose
// frame is shown: a slider from 0 to the duration with the times at both
// ends and of the current position, and labelled ticks spaced for the
// duration and the width. Dragging writes the editor's time; letting go asks
// for the frame (`regenerate`). A file without a positive, finite duration
// gets no strip (the widget stays hidden). Main thread.
class CropTimeSlider final : public QWidget
{
    Q_OBJECT

public:
    CropTimeSlider(CropEditorState* state, std::function<void()> regenerate, QWidget* parent = nullptr);

    // The slider's ticks: (seconds, label).
    struct Tick final
    {
        double value = 0;
        QString label;
        bool operator==(const Tick&) const = default;
    };

    // Tick spacing in seconds for a duration over `width` points: 2 s below
    // a minute, 10 s below ten, 90 s below half an hour, 120 s below an hour,
    // else 300 s, doubled while ticks would stand closer than 50 points. A
    // width of 0 or less gives the duration; a duration that is not positive
    // and finite gives 0.
    static double stride(double duration, double width);
    // 0, s, 2s, ... below the duration; none unless it is positive and
    // finite.
    static QList<Tick> ticks(double duration, double width);
    // "mm:ss", or "hh:mm:ss" from an hour on; fractions cut off.
    static QString timeText(double seconds);

    QSlider* slider() const { return m_slider; }
    QList<Tick> currentTicks() const;

private:
    class TickedSlider;

    void refreshFromState();

    QPointer<CropEditorState> m_state;
    std::function<void()> m_regenerate;
    QSlider* m_slider = nullptr;
    QLabel* m_minimum = nullptr;
    QLabel* m_current = nullptr;
    QLabel* m_maximum = nullptr;
};
