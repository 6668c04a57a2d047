#pragma once

#include <QString>

// How the desktop knows the running application: by the name of its desktop
// entry (the .desktop file the launcher and the notification server read).
namespace HV::DesktopEntry {

// The desktop entry's name without ".desktop": the application's
// QGuiApplication::desktopFileName() when it set one, else
// "com.halvard.Talvo".
QString name();

// The launcher's URI of the entry: "application://<name>.desktop".
QString applicationURI();

} // namespace HV::DesktopEntry
