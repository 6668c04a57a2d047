#pragma once

#include <QString>

// A launch that opens the window: without a display it says so and ends
// with 1; when another window instance of the user runs, the launch hands
// its files and URLs over and ends with 0; otherwise it starts the
// application, shows the main window and opens what it was given, reporting
// each word that names nothing on standard error and in the window's error
// alert. Runs the event loop until the application quits.
namespace WindowLaunch {

// Whether a display is named (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM).
bool hasDisplay();

int run(int& argc, char** argv, const QString& launchFolder);

// What the interface takes once the libraries have started: the
// application's name for window and dialog titles ("Talvo", not the
// program's file name) and the focus frame of every control.
void prepareInterface();

} // namespace WindowLaunch
