/*
 * Delivers notifications in two asynchronous steps: add() asks the server for its capabilities,
 * and notify() then sends the text in the form the server can read. Both go through callServer(),
 * which passes the reply, or an error, to a callback. The server's number for each delivered
 * notification is kept under the request's identifier and sent along with the next one of that
 * identifier.
 */
#include "HVCoreUI/Platform/UserNotificationCenter.h"

#include "HVCoreUI/Platform/DesktopEntry.h"
#include "HVCoreUI/Platform/SessionBus.h"

#include "HVCore/Logging/HVLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace {

const QString notificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
// A server that does not answer within this time counts as absent.
constexpr int callTimeoutMilliseconds = 5000;

// Calls the server and hands the reply to `answered` on the main thread.
void callServer(QObject* context, const QString& method, const QVariantList& arguments,
                std::function<void(const QDBusMessage& reply)> answered)
{
    QDBusMessage call = QDBusMessage::createMethodCall(notificationsService, notificationsPath,
                                                       notificationsInterface, method);
    call.setArguments(arguments);
    const QDBusPendingCall pending = HV::SessionBus::connection().asyncCall(call, callTimeoutMilliseconds);
    // The watcher is a child of the context and the connection is bound to it: if the context is
    // destroyed first, the callback is not run.
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answered = std::move(answered)] {
                         // Deletion is deferred because the watcher is still sending its signal,
                         // and its reply is read on the next line.
                         watcher->deleteLater();
                         answered(watcher->reply());
                     });
}

QString bodyOf(const UserNotificationContent& content, bool readsMarkup)
{
    // With markup, the subtitle "A & B" and the body "x < y" become "A &amp; B" and "x &lt; y" on
    // two lines. An empty part adds no blank line.
    QStringList lines;
    for (const QString& line : {content.subtitle, content.body}) {
        if (!line.isEmpty())
            lines.append(readsMarkup ? line.toHtmlEscaped() : line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

UserNotificationCenter& UserNotificationCenter::current()
{
    static UserNotificationCenter* center = new UserNotificationCenter(QCoreApplication::instance());
    return *center;
}

UserNotificationCenter::UserNotificationCenter(QObject* parent) : QObject(parent) {}

void UserNotificationCenter::add(const UserNotificationRequest& request, Completion completion)
{
    // Request and completion are captured by value, since the reply comes after add() has
    // returned.
    callServer(this, QStringLiteral("GetCapabilities"), {}, [this, request, completion](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            HVLog([&] { return QStringLiteral("No notification server answers: ") + reply.errorMessage(); });
            if (completion)
                completion(false);
            return;
        }
        // A reply without arguments counts as no capabilities, so the text goes out unescaped.
        const QStringList capabilities =
            reply.arguments().isEmpty() ? QStringList() : reply.arguments().constFirst().toStringList();
        notify(request, capabilities.contains(QStringLiteral("body-markup")), completion);
    });
}

void UserNotificationCenter::notify(const UserNotificationRequest& request, bool readsMarkup, Completion completion)
{
    const QVariantMap hints{{QStringLiteral("desktop-entry"), HV::DesktopEntry::name()}};
    // The order and types are those of the Notify call. The second value is the number to replace:
    // an unknown identifier gives 0, a new notification; if the server answers 7, the next request
    // sends 7. The final -1 leaves the display time to the server.
    const QVariantList arguments{QGuiApplication::applicationDisplayName(),
                                 m_ids.value(request.identifier),
                                 QString(),
                                 request.content.title,
                                 bodyOf(request.content, readsMarkup),
                                 QStringList(),
                                 hints,
                                 -1};
    callServer(this, QStringLiteral("Notify"), arguments, [this, request, completion](const QDBusMessage& reply) {
        // An error reply and a reply without a number both count as not delivered, and the number
        // stored earlier then stays.
        const bool delivered = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
        if (delivered) {
            m_ids.insert(request.identifier, reply.arguments().constFirst().toUInt());
        } else {
            HVLog([&] {
                return QStringLiteral("The notification server refused ") + request.identifier + QStringLiteral(": ")
                       + reply.errorMessage();
            });
        }
        if (completion)
            completion(delivered);
    });
}
