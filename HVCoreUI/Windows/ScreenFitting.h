#pragma once

class QRect;
class QWidget;

namespace HV {

// Makes the window fit the area (a screen's available geometry): a size or
// minimum size larger than the area is cut down to it, and a window that
// stands partly outside it is moved in.
void fitToArea(QWidget* window, const QRect& area);

// From now on every dialog (sheets included) fits the screen it opens on,
// the screen of the window it belongs to: none is larger than that screen.
// Installs once, however often it is called. Main thread.
void keepDialogsOnScreen();

} // namespace HV
