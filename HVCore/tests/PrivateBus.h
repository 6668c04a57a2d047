#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

// A message bus of the test's own: a dbus-daemon child with a configuration
// of its own (the machine need not have a session bus), which lets anyone
// own any name and see every message. The daemon ends with this object.
class PrivateBus final
{
public:
    PrivateBus()
    {
        if (!m_folder.isValid())
            return;
        const QString configuration = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(configuration);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:tmpdir=" + QFile::encodeName(m_folder.path()) +
                   "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        // Its messages go to the test's own standard error, so that a full
        // pipe can never stall the bus.
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        m_daemon.start();
        if (!m_daemon.waitForStarted(10000))
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    ~PrivateBus()
    {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The bus address, empty when the bus could not be started.
    QString address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// A stand-in service on a private bus: the object answers at the path under
// the service name, on a thread of its own, so that a test may call it with
// a blocking call from the main thread. The service leaves the bus and its
// thread stops with this object; the caller keeps the object alive until
// then.
class PrivateBusService final
{
public:
    PrivateBusService(const QString& address, const QString& serviceName, const QString& path,
                      QDBusVirtualObject* object)
        : m_connectionName(serviceName + QLatin1Char(' ') + address), m_path(path)
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, m_connectionName);
        m_thread.start();
        object->moveToThread(&m_thread);
        m_registered = connection.isConnected() && connection.registerVirtualObject(m_path, object)
                       && connection.registerService(serviceName);
    }

    ~PrivateBusService()
    {
        QDBusConnection(m_connectionName).unregisterObject(m_path);
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_thread.quit();
        m_thread.wait();
    }

    PrivateBusService(const PrivateBusService&) = delete;
    PrivateBusService& operator=(const PrivateBusService&) = delete;

    bool isRegistered() const { return m_registered; }

private:
    QString m_connectionName;
    QString m_path;
    QThread m_thread;
    bool m_registered = false;
};
