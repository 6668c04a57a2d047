#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

// Starts a desktop application with files, as the desktop itself does:
// "gio launch <desktop entry> FILE..." through the process runner, with an
// argument list. gio splits the entry's Exec line by the desktop-entry rules
// and puts each file in as an argument of its own, without a shell, so no
// file name can change what runs. The application then belongs to the
// desktop: nothing waits for it or stops it.
namespace HV::ApplicationLauncher {

// Completes once the application was started: true, or false (logged with
// gio's error output) when the entry was refused (an Exec line that does
// not split, a missing entry) or gio is not installed, and nothing ran.
QCoro::Task<bool> open(QString desktopEntryPath, QStringList files);

} // namespace HV::ApplicationLauncher
