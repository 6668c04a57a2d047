#pragma once

#include <QDBusConnection>

#include <optional>

// The session message bus through which the library reaches the desktop's
// services (notifications, the launcher). A program uses the user's session
// bus; tests hand in a private bus of their own.
namespace HV::SessionBus {

// The bus set with setConnection(), else the user's session bus (which is
// not connected when the session has none: calls then fail at once).
QDBusConnection connection();

// Makes the library use `connection`, or the user's session bus again when
// none is given; hands back the one it replaces. Main thread.
std::optional<QDBusConnection> setConnection(std::optional<QDBusConnection> connection);

} // namespace HV::SessionBus
