#pragma once

#include "HVCore/tests/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// A private message bus with a stand-in login manager on it, for tests that
// take power assertions without a system bus. The bus daemon is a child of
// the test and ends with this object (after the manager's connection).
class FakeLoginService final
{
public:
    struct Inhibition
    {
        QStringList arguments; // what, who, why, mode
        int readEnd = -1;      // sees end of file once every copy of the lock is closed

        // Whether the holder has let the inhibitor go.
        bool released() const
        {
            pollfd entry{readEnd, POLLIN, 0};
            if (::poll(&entry, 1, 0) <= 0)
                return false;
            char byte = 0;
            return ::read(readEnd, &byte, 1) == 0;
        }
    };

    FakeLoginService()
    {
        m_address = m_bus.address();
        if (m_address.isEmpty())
            return;
        m_service.emplace(m_address, QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          &m_manager);
        if (!m_service->isRegistered())
            m_address.clear();
    }

    ~FakeLoginService()
    {
        m_service.reset();
        for (const auto& inhibition : m_inhibitions)
            ::close(inhibition.readEnd);
    }

    FakeLoginService(const FakeLoginService&) = delete;
    FakeLoginService& operator=(const FakeLoginService&) = delete;

    // The bus address, empty when the bus could not be started.
    QString address() const { return m_address; }

    std::vector<Inhibition> inhibitions() const
    {
        const std::lock_guard guard(m_lock);
        return m_inhibitions;
    }

    // The argument (interactive) of every Suspend call, in order.
    std::vector<bool> suspends() const
    {
        const std::lock_guard guard(m_lock);
        return m_suspends;
    }

private:
    class Manager final : public QDBusVirtualObject
    {
    public:
        explicit Manager(FakeLoginService& service) : m_service(service) {}

        QString introspect(const QString&) const override
        {
            return QStringLiteral("<interface name=\"org.freedesktop.login1.Manager\"><method name=\"Inhibit\">"
                                  "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                                  "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                                  "<arg type=\"h\" direction=\"out\"/></method><method name=\"Suspend\">"
                                  "<arg type=\"b\" direction=\"in\"/></method></interface>");
        }

        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            if (message.member() == QLatin1String("Suspend")) {
                {
                    const std::lock_guard guard(m_service.m_lock);
                    m_service.m_suspends.push_back(message.arguments().value(0).toBool());
                }
                connection.send(message.createReply());
                return true;
            }
            if (message.member() != QLatin1String("Inhibit"))
                return false;
            int ends[2] = {-1, -1};
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return false;
            Inhibition inhibition;
            for (const QVariant& argument : message.arguments())
                inhibition.arguments.append(argument.toString());
            inhibition.readEnd = ends[0];
            {
                const std::lock_guard guard(m_service.m_lock);
                m_service.m_inhibitions.push_back(inhibition);
            }
            const QDBusUnixFileDescriptor descriptor(ends[1]); // keeps a copy of its own
            ::close(ends[1]);
            connection.send(message.createReply(QVariantList{QVariant::fromValue(descriptor)}));
            return true;
        }

    private:
        FakeLoginService& m_service;
    };

    PrivateBus m_bus;
    Manager m_manager{*this};
    std::optional<PrivateBusService> m_service;
    QString m_address;
    mutable std::mutex m_lock;
    std::vector<Inhibition> m_inhibitions;
    std::vector<bool> m_suspends;
};
