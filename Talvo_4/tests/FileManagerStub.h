/*
 * Answers ShowItems calls on a D-Bus connection and keeps the item list of each for a test to
 * read.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>

// The file manager's interface on a private bus, recording what it was
// asked to show.
class FileManagerStub final : public QDBusVirtualObject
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
        // A call without arguments still adds an entry, an empty list, so the size of shown counts
        // the calls.
        shown.append(message.arguments().value(0).toStringList());
        // The empty reply ends the call for a sender that waits for an answer.
        connection.send(message.createReply());
        return true;
    }

    QList<QStringList> shown;
};
