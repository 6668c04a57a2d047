#pragma once

#include "HVCoreUI/Platform/SessionBus.h"

#include "HVCore/tests/ScopedHook.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

// Makes the library's desktop services use the bus at the address for the
// life of a test scope, then the bus they used before.
class ScopedSessionBus final
{
public:
    explicit ScopedSessionBus(const QString& address) : m_name(QStringLiteral("test session ") + address)
    {
        m_hook.emplace(&HV::SessionBus::setConnection, QDBusConnection::connectToBus(address, m_name));
    }
    ~ScopedSessionBus()
    {
        m_hook.reset();
        QDBusConnection::disconnectFromBus(m_name);
    }

    ScopedSessionBus(const ScopedSessionBus&) = delete;
    ScopedSessionBus& operator=(const ScopedSessionBus&) = delete;

    bool isConnected() const { return QDBusConnection(m_name).isConnected(); }

private:
    QString m_name;
    std::optional<ScopedHook<std::optional<QDBusConnection>>> m_hook;
};
