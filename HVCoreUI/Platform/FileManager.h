#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

class QWidget;

// The desktop's file manager, where the platform's file viewer would show a
// file: the freedesktop FileManager1 interface on the session bus
// (HV::SessionBus).
namespace HV::FileManager {

// Shows the file selected in a window of the file manager
// (org.freedesktop.FileManager1.ShowItems with the file's URI); when no file
// manager answers, opens the file's folder with the desktop's application
// for folders (HV::DesktopOpener); when nothing opens it either, an alert
// over the window (else the active window, else on its own) says so and
// names the folder, to be selected and copied. Returns at once. Main thread.
void showItem(const QString& path, QWidget* window = nullptr);

// Asks the file manager to show the files selected: whether one took the
// request; false (logged) when none answers within a few seconds or it
// refused, so the caller can open the folder instead. Never throws.
QCoro::Task<bool> showItems(QList<QUrl> urls);

// Whether the desktop names an application for folders ("inode/directory"):
// a default in a mimeapps.list, an entry of an applications folder's
// mimeinfo.cache, or a desktop entry there that lists the type. Without one
// the desktop's opener starts and opens nothing. Reads the files each time.
bool hasFolderHandler();

} // namespace HV::FileManager
