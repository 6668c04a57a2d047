/*
 * Takes a screenshot through the desktop portal and falls back to grabbing the primary screen.
 * capture() is a coroutine: it subscribes a listener object to the portal's Response signal, makes
 * the call, then waits for handleResponse() to store the answer and emit answered(). The fallback
 * runs when the bus is not connected or the call gets an error, but not after the portal has
 * accepted the request.
 */
#include "HVCoreUI/Platform/ScreenCapture.h"

#include "HVCoreUI/Platform/SessionBus.h"

#include "HVCore/Logging/HVLog.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusObjectPath>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QUrl>
#include <QUuid>

#include <qcorosignal.h>
#include <QCoroDBusPendingCall>

#include <memory>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The object path the portal answers on for the token (its documented form,
// so that the answer is listened for before the call is made).
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    // The bus name ":1.42" loses its colon and becomes "1_42", since a dot is not allowed in an
    // object path.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

} // namespace

void ScreenCapture::handleResponse(uint response, const QVariantMap& results)
{
    // The answer is stored before the signal, because the waiting coroutine reads it as soon as it
    // resumes.
    m_response = response;
    m_results = results;
    Q_EMIT answered();
}

bool ScreenCapture::grabScreen(const QString& path)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QPixmap shot = screen->grabWindow(0);
    return !shot.isNull() && shot.save(path, "PNG");
}

// The path is taken by value: the coroutine's frame keeps its copy across the suspensions, when a
// caller's string could be gone.
QCoro::Task<ScreenCapture::Outcome> ScreenCapture::capture(QString path)
{
    QDBusConnection bus = HV::SessionBus::connection();
    if (bus.isConnected()) {
        // Id128 gives 32 hex digits without braces or dashes, which keeps the token valid as a
        // path element.
        const QString token = QStringLiteral("talvo") + QUuid::createUuid().toString(QUuid::Id128);
        // The listener lives in the coroutine's frame until it returns; its destruction also ends
        // the signal subscriptions.
        std::unique_ptr<ScreenCapture> listener(new ScreenCapture);
        bus.connect(portalService, requestPath(bus, token), QStringLiteral("org.freedesktop.portal.Request"),
                    QStringLiteral("Response"), listener.get(), SLOT(handleResponse(uint, QVariantMap)));
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
                                                           QStringLiteral("org.freedesktop.portal.Screenshot"),
                                                           QStringLiteral("Screenshot"));
        call << QString() << QVariantMap{{QStringLiteral("handle_token"), token},
                                         {QStringLiteral("interactive"), true},
                                         {QStringLiteral("modal"), true}};
        // The five seconds limit only the reply that carries the request handle; the user may take
        // longer over the dialog.
        const QDBusPendingCall pending = bus.asyncCall(call, 5000);
        const QDBusMessage reply = co_await pending;
        if (reply.type() == QDBusMessage::ReplyMessage) {
            // An older portal answers on a path of its own choosing.
            const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
            if (!handle.isEmpty() && handle != requestPath(bus, token))
                bus.connect(portalService, handle, QStringLiteral("org.freedesktop.portal.Request"),
                            QStringLiteral("Response"), listener.get(), SLOT(handleResponse(uint, QVariantMap)));
            // The response can arrive before the call's reply is handled. Waiting for a signal
            // already sent would never end, so the stored value is checked first.
            if (!listener->m_response)
                co_await qCoro(listener.get(), &ScreenCapture::answered);
            // In the portal's protocol 0 is success and 1 means the user cancelled.
            if (*listener->m_response == 1)
                co_return Outcome::cancelled;
            const QUrl uri(listener->m_results.value(QStringLiteral("uri")).toString());
            if (*listener->m_response != 0 || !uri.isLocalFile()) {
                HVLog([&] {
                    return QStringLiteral("The screenshot portal answered ") + QString::number(*listener->m_response)
                           + QLatin1Char('.');
                });
                co_return Outcome::failed;
            }
            // Ours to keep under our own name; the portal's copy stays where
            // the desktop put it.
            QFile::remove(path);
            // copy() does not overwrite an existing file, so the old one has to be removed first.
            co_return QFile::copy(uri.toLocalFile(), path) ? Outcome::captured : Outcome::failed;
        }
        HVLog([&] { return QStringLiteral("No screenshot portal (") + reply.errorMessage() + QStringLiteral("); grabbing the screen."); });
    }
    co_return grabScreen(path) ? Outcome::captured : Outcome::failed;
}
