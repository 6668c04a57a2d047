#pragma once

class QScreen;

namespace HV {

// The screen the user works on: the only screen when there is one (none
// when there is none); else the active window's screen; else the screen
// under the pointer; else the screen of the first visible top-level window;
// else the primary screen.
QScreen* currentScreen();

} // namespace HV
