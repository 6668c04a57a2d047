#pragma once

#include <QString>

// The desktop's file manager, where the platform's file viewer would show a
// file: the freedesktop FileManager1 interface on the session bus.
namespace HV::FileManager {

// Shows the file selected in a window of the file manager
// (org.freedesktop.FileManager1.ShowItems with the file's URI); when no file
// manager answers, opens the file's folder with the desktop's handler for
// folders. Returns at once. Main thread.
void showItem(const QString& path);

// The D-Bus connection the file manager is asked on: the session bus when
// empty, else the connection of that name. Hands back the one it replaces;
// for tests.
QString setBusConnectionName(QString name);

} // namespace HV::FileManager
