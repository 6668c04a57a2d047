#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>

#include <mutex>

// A stand-in file manager on a private bus: keeps the arguments of every
// ShowItems call. It may answer on the service's thread (PrivateBusService).
class FakeFileManager final : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.FileManager1\"><method name=\"ShowItems\">"
                              "<arg type=\"as\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method></interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        {
            const std::lock_guard guard(m_lock);
            m_calls.append(message.arguments().value(0).toStringList());
        }
        connection.send(message.createReply());
        return true;
    }

    QList<QStringList> calls() const
    {
        const std::lock_guard guard(m_lock);
        return m_calls;
    }

private:
    mutable std::mutex m_lock;
    QList<QStringList> m_calls;
};
