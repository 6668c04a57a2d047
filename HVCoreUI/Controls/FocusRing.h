#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A visible frame around the control that has the keyboard focus, the same
// for every focusable control of the application: two pixels of the accent
// colour with rounded corners, drawn inside the control's edge over its
// content. The style's own focus rectangle is a faint line, and controls
// that draw themselves show none. The frame follows the focus and the
// control's size and takes no events. A control marks itself with the
// property "HVNoFocusRing" (true) where a frame would say nothing (the
// content of a whole window). Main thread.
class FocusRing final : public QObject
{
    Q_OBJECT

public:
    static constexpr int lineWidth = 2;
    static inline const char* const noFocusRingProperty = "HVNoFocusRing";

    // Starts following the application's focus; once per application.
    static void install();
    // Stops it and takes the frame away.
    static void uninstall();
    // The frame of the focused control while one shows, else null.
    static QWidget* shownFrame();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusRing();
    void focusChanged(QWidget* now);
    void place();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_frame;
};
