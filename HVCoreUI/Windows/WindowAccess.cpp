/*
 * Runs a callback on the window that holds a view, and again when that window changes in ways that
 * may undo the callback's work. The filter watches the view to learn its window, then watches that
 * window for activation, full-screen changes and a new native handle. follow() switches windows,
 * followScreen() ties the callback to screen changes, and modify() runs it.
 */
#include "HVCoreUI/Windows/WindowAccess.h"

#include <QEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <QWidget>
#include <QWindow>

WindowAccessFilter::WindowAccessFilter(QWidget* view, WindowModifier modifier)
    : QObject(view), m_view(view), m_modifier(std::move(modifier))
{
    view->installEventFilter(this);
    // A view already on screen may get no further Show event, so its window is followed now.
    if (view->isVisible())
        follow(view->window());
}

bool WindowAccessFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show)
            follow(m_view->window());
        else if (event->type() == QEvent::ParentChange && m_view->window() != m_window && m_view->isVisible())
            follow(m_view->window());
    }
    // Tested separately from the view, since a view that is itself a window matches both.
    if (watched == m_window) {
        if (event->type() == QEvent::WindowActivate)
            modify();
        else if (event->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            const bool wasFullScreen = change->oldState().testFlag(Qt::WindowFullScreen);
            // Going from normal to maximized is false on both sides and is skipped; entering full
            // screen differs and runs the modifier.
            if (wasFullScreen != m_window->isFullScreen())
                modify();
        } else if (event->type() == QEvent::WinIdChange) {
            // The screen connection belongs to the former native window and must be made anew.
            followScreen();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowAccessFilter::follow(QWidget* window)
{
    if (window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        // A window that is the view itself already has this filter from the constructor.
        if (window != nullptr && window != m_view)
            window->installEventFilter(this);
    }
    followScreen();
    modify();
}

void WindowAccessFilter::followScreen()
{
    QObject::disconnect(m_screenConnection);
    if (m_window) {
        if (QWindow* handle = m_window->windowHandle())
            m_screenConnection = connect(handle, &QWindow::screenChanged, this, [this] { modify(); });
    }
}

void WindowAccessFilter::modify()
{
    if (m_view && m_modifier)
        m_modifier(m_view->window());
}

namespace HV {

WindowAccessFilter* windowModifier(QWidget*, WindowAccessFilter::WindowModifier)
{
    return nullptr;
}

WindowAccessFilter* forcedWindowModifier(QWidget* view, WindowAccessFilter::WindowModifier modifier)
{
    return new WindowAccessFilter(view, std::move(modifier));
}

QWidget* presentingWindow(QWidget* view)
{
    QWidget* window = view ? view->window() : nullptr;
    // Climbs through nested popups to the window they were opened from; a popup without a parent
    // is returned itself.
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace HV
