#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

class QRect;
class QWidget;

namespace HV {

// A window's place and size as QWidget keeps them: the top-left corner of
// its frame (title bar and borders included, as move() takes it), the size
// of its content (as resize() takes it) and its minimum size.
struct WindowPlacement final
{
    QPoint position;
    QSize size;
    QSize minimumSize;
    bool operator==(const WindowPlacement&) const = default;
};

// The placement that keeps the whole frame (the content and the window
// manager's `frame` around it) inside the area (a screen's available
// geometry): a size or minimum larger than the area leaves room for is cut
// down to it, and a frame that stands partly outside is moved in, its title
// bar onto the area first. A placement that fits is returned as it is.
WindowPlacement placementOnArea(const WindowPlacement& placement, const QMargins& frame, const QRect& area);

// Fits the window to the available area of its screen (the screen under
// its frame's centre, else the one Qt gives it) as placementOnArea() does,
// with the frame the window manager gave it, or, before it has one, the
// frame of the application's other windows. A maximized, full-screen or
// minimized window is left alone.
void fitToScreen(QWidget* window);

// Makes the window fit the area as placementOnArea() does, with the frame
// it has now.
void fitToArea(QWidget* window, const QRect& area);

// From now on every dialog (sheets included) larger than the screen it
// opens on, the screen of the window it belongs to, fits that screen as it
// shows (fitToScreen()), and once more when the window manager has put its
// frame around it. Installs once, however often it is called. Main thread.
void keepDialogsOnScreen();

// From now on every window of the program (main windows, dialogs and
// sheets, tool windows; not menus, tooltips or splash screens) fits its
// screen so, as it shows (once its own showing has placed it: a dialog of
// a window opens centred on that window), once its frame is known,
// whenever the window manager frames it otherwise, and when in its first
// two seconds the window manager moves it off the screen (a window the
// program placed, a dialog among them, then goes back where it was
// placed): the application's start calls it before its first window. A
// window the user moves later is left where the user puts it.
// A window of a fixed size shown at a scale other than 1 may grow by a
// pixel in height, so that no window manager takes it for a full-screen
// window.
// stopKeepingWindowsOnScreen() goes back to the dialogs alone where they
// were asked for, else to none (for tests that put back what they
// changed). Main thread.
void keepWindowsOnScreen();
void stopKeepingWindowsOnScreen();

} // namespace HV
