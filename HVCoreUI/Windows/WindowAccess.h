#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Reaching the window that hosts a view and adjusting it whenever it
// matters: the modifier runs with the view's top-level window each time the
// view enters a window (shown), and again whenever that window is
// activated, enters or leaves full screen, or moves to another screen.
class WindowAccessFilter final : public QObject
{
    Q_OBJECT

public:
    using WindowModifier = std::function<void(QWidget* window)>;

    WindowAccessFilter(QWidget* view, WindowModifier modifier);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* window);
    // Reconnects to the screen changes of the window's native window.
    void followScreen();
    void modify();

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_screenConnection;
    WindowModifier m_modifier;
};

namespace HV {

// Window access is installed only when forced: windowModifier() never
// calls the modifier and returns null (the windows need no adjusting);
// forcedWindowModifier() installs it.
WindowAccessFilter* windowModifier(QWidget* view, WindowAccessFilter::WindowModifier modifier);
WindowAccessFilter* forcedWindowModifier(QWidget* view, WindowAccessFilter::WindowModifier modifier);

// The window a dialog asked for from the view stands over: the view's own
// window, or, where that is a popup (which closes as the dialog takes the
// focus, and would take the dialog with it), the window the popup belongs
// to. Null for null.
QWidget* presentingWindow(QWidget* view);

} // namespace HV
