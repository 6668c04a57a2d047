#pragma once

#include <QRect>
#include <QString>

#include <optional>

class QWidget;

// Where a dialog opens: over the window it belongs to, on the screen's
// free area. The checks of the dialogs' display tests, at whatever scale
// and under whatever window manager the test program runs.
namespace HV::Testing {

// The window's frame as the window manager has it now: its content's
// geometry and the frame's margins around it (Qt's frameGeometry() follows
// later).
QRect frameOnScreen(const QWidget* window);

// Waits until the window shows on the screen: exposed and, under a window
// manager, framed (at most ten seconds); whether it does.
bool waitUntilShownOnScreen(QWidget* window);

// What is wrong with the place of a dialog of a window, or nothing: its
// frame lies whole on its screen's free area, and its content is centred
// on its window's content, but on an axis where a frame so centred would
// leave the area, where it stands against the edge it would have crossed
// (the left or top one when it is larger than the area), or would come
// within its title bar's height of it, where the window manager may have
// put it against that edge.
std::optional<QString> dialogPlacementFault(const QWidget* dialog);

// Asks the display's window manager to move the window's content to the
// place given (in the screen's coordinates), as another program may: a
// move the window did not ask for. Nothing elsewhere than under xcb.
void requestMoveFromOutside(const QWidget* window, const QPoint& place);

// The window manager on the display and the interface's scale, as a name
// for screenshots: "openbox-1.5", "no-window-manager-1".
QString placementRunName();

} // namespace HV::Testing
