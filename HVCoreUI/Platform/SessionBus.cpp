/*
 * Holds one optional replacement bus in a function-local static, made on first use; connection()
 * prefers it, and setConnection() swaps it and returns the previous one for later restoring.
 */
#include "HVCoreUI/Platform/SessionBus.h"

#include <utility>

namespace HV::SessionBus {

namespace {

std::optional<QDBusConnection>& chosenConnection()
{
    static std::optional<QDBusConnection> connection;
    return connection;
}

} // namespace

QDBusConnection connection()
{
    if (const std::optional<QDBusConnection>& chosen = chosenConnection())
        return *chosen;
    return QDBusConnection::sessionBus();
}

std::optional<QDBusConnection> setConnection(std::optional<QDBusConnection> connection)
{
    return std::exchange(chosenConnection(), std::move(connection));
}

} // namespace HV::SessionBus
