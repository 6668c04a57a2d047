#pragma once

#include <QPoint>

#include <optional>

class QMouseEvent;
class QWidget;

// Drags the window by a widget's background: a left press is remembered,
// and once the pointer has moved the drag distance with the button down the
// window manager moves the window. A click alone moves nothing.
class WindowDrag final
{
public:
    // Whether the press was taken (a left press).
    bool press(const QMouseEvent& event);
    // Whether the move started the window's move.
    bool move(QWidget* widget, const QMouseEvent& event);

private:
    std::optional<QPoint> m_pressPosition;
};
