#pragma once

#include <QString>

// The desktop's file manager, where the platform's file viewer would show a
// file: the freedesktop FileManager1 interface on the session bus
// (HV::SessionBus).
namespace HV::FileManager {

// Shows the file selected in a window of the file manager
// (org.freedesktop.FileManager1.ShowItems with the file's URI); when no file
// manager answers, opens the file's folder with the desktop's handler for
// folders. Returns at once. Main thread.
void showItem(const QString& path);

} // namespace HV::FileManager
