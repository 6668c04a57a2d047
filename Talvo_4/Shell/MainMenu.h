#pragma once

#include <QString>

#include <QCoroTask>

class ErrorManager;
class QMainWindow;
class QWidget;

// The main window's menus: File (open, start, pause, clear, schedule,
// quit), Talvo (About, settings, update check, backup export), Window (main window,
// drop zones), Help (support, the maker's pages, the help book) and the UI
// library's Debug menu with "Debug Information for File...". Shortcuts use
// Ctrl. An item whose web page the build sets no address for is left out.
// The commands are here too, so that tests run them. Main thread.
namespace MainMenu {

void install(QMainWindow* window);

// Starts every group in queue order, one after the other; the errors of
// every group that fails to start are shown together.
QCoro::Task<> startConversions(ErrorManager& errorManager);
// Pauses every running conversion (the others are left alone).
void pauseAllConversions();
// Clears the finished conversions of every group.
void clearFinishedConversions();
// The drop-zones panel, or, without drop zones, their settings pane.
void showDropZones();
// Runs "ffmpeg -i" on the file and puts what it said on the clipboard,
// confirmed by "Copied"; a program that cannot start is an error and leaves
// the clipboard as it was.
QCoro::Task<> copyDebugInformation(QString path, ErrorManager& errorManager);

} // namespace MainMenu
