#pragma once

#include "HVCore/tests/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <mutex>
#include <optional>
#include <vector>

// A private session bus for tests of the desktop services, optionally with
// a stand-in notification server (org.freedesktop.Notifications) on it,
// which records every notification it is handed and numbers them as a real
// server does (a replaced notification keeps its number). The server
// answers on a thread of its own; the bus ends with this object.
class FakeNotificationServer final
{
public:
    struct Notification
    {
        QString appName;
        quint32 replacesID = 0;
        QString summary;
        QString body;
        QVariantMap hints;
        quint32 id = 0; // the number the server answered
    };

    // `capabilities`: what GetCapabilities answers; without a list, no server
    // is registered (the bus alone).
    explicit FakeNotificationServer(std::optional<QStringList> capabilities)
        : m_server(*this, capabilities.value_or(QStringList()))
    {
        m_address = m_bus.address();
        if (m_address.isEmpty() || !capabilities)
            return;
        m_service.emplace(m_address, QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("/org/freedesktop/Notifications"), &m_server);
        if (!m_service->isRegistered())
            m_address.clear();
    }

    // The server leaves the bus before what it records goes.
    ~FakeNotificationServer() { m_service.reset(); }

    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    // The bus address; empty when the bus or the server could not start.
    QString address() const { return m_address; }

    std::vector<Notification> notifications() const
    {
        const std::lock_guard guard(m_lock);
        return m_notifications;
    }

private:
    class Server final : public QDBusVirtualObject
    {
    public:
        Server(FakeNotificationServer& owner, QStringList capabilities)
            : m_owner(owner), m_capabilities(std::move(capabilities))
        {
        }

        QString introspect(const QString&) const override
        {
            return QStringLiteral("<interface name=\"org.freedesktop.Notifications\">"
                                  "<method name=\"GetCapabilities\"><arg type=\"as\" direction=\"out\"/></method>"
                                  "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/>"
                                  "<arg type=\"u\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                                  "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                                  "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
                                  "<arg type=\"i\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
                                  "</interface>");
        }

        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            if (message.member() == QLatin1String("GetCapabilities")) {
                connection.send(message.createReply(QVariantList{m_capabilities}));
                return true;
            }
            if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
                return false;
            const QVariantList arguments = message.arguments();
            Notification notification;
            notification.appName = arguments.at(0).toString();
            notification.replacesID = arguments.at(1).toUInt();
            notification.summary = arguments.at(3).toString();
            notification.body = arguments.at(4).toString();
            notification.hints = qdbus_cast<QVariantMap>(arguments.at(6));
            notification.id = notification.replacesID != 0 ? notification.replacesID : ++m_lastID;
            {
                const std::lock_guard guard(m_owner.m_lock);
                m_owner.m_notifications.push_back(notification);
            }
            connection.send(message.createReply(QVariantList{QVariant::fromValue(notification.id)}));
            return true;
        }

    private:
        FakeNotificationServer& m_owner;
        QStringList m_capabilities;
        quint32 m_lastID = 0;
    };

    PrivateBus m_bus;
    Server m_server;
    std::optional<PrivateBusService> m_service;
    QString m_address;
    mutable std::mutex m_lock;
    std::vector<Notification> m_notifications;
};
