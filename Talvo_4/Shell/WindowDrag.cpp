/*
 * Turns a left press followed by enough pointer travel into a single system move.
 */
#include "Talvo_4/Shell/WindowDrag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

bool WindowDrag::press(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    m_pressPosition = event.position().toPoint();
    return true;
}

bool WindowDrag::move(QWidget* widget, const QMouseEvent& event)
{
    if (!m_pressPosition || !(event.buttons() & Qt::LeftButton)
        || (event.position().toPoint() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return false;
    // Cleared before the move starts, so later events of the same press return false until press()
    // stores a new position.
    m_pressPosition.reset();
    if (QWindow* handle = widget->window()->windowHandle())
        handle->startSystemMove();
    return true;
}
