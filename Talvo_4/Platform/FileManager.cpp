/*
 * Sends one D-Bus request to the desktop's file manager and waits for the answer in a coroutine,
 * so the event loop keeps running meanwhile. Failures come back as false after a log line.
 */
#include "Talvo_4/Platform/FileManager.h"

#include "HVCore/Logging/HVLog.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>

#include <QCoroDBusPendingCall>

namespace {

// An empty function stands for the session bus.
FileManager::Bus& busHook()
{
    static FileManager::Bus bus;
    return bus;
}

constexpr int requestTimeoutMilliseconds = 5000;

} // namespace

FileManager::Bus FileManager::setBus(Bus bus)
{
    // Hands back the previous bus, so a test can restore it afterwards.
    return std::exchange(busHook(), std::move(bus));
}

QCoro::Task<bool> FileManager::showItems(QList<QUrl> urls)
{
    QStringList uris;
    // The interface expects encoded URIs: a space in a file name travels as %20.
    for (const QUrl& url : std::as_const(urls))
        uris.append(QString::fromUtf8(url.toEncoded()));
    const QDBusConnection bus = busHook() ? busHook()() : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        HVLog("No session bus: the file manager cannot be asked to show the files.");
        co_return false;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    message << uris << QString();
    const QDBusPendingCall call = bus.asyncCall(message, requestTimeoutMilliseconds);
    const QDBusMessage reply = co_await call;
    // A request that times out also ends here, as an error reply made by the D-Bus library.
    if (reply.type() == QDBusMessage::ErrorMessage) {
        HVLog([&] { return QStringLiteral("The file manager did not show the files: ") + reply.errorMessage(); });
        co_return false;
    }
    co_return true;
}
