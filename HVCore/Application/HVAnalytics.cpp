/*
 * Posts usage events to the web service. reportEvent() may be called from other threads: it queues
 * the work to the application's thread, where the switch and the base URL are read before send()
 * posts the form. The event loop must run for the queued call and for the answer to arrive.
 */
#include "HVCore/Application/HVAnalytics.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/Version.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Foundation/DictionaryExtensions.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

namespace {

// The application owns the manager and deletes it with itself, so call this only while the
// application lives.
QNetworkAccessManager& networkAccessManager()
{
    static QNetworkAccessManager* manager = [] {
        auto* created = new QNetworkAccessManager(QCoreApplication::instance());
        return created;
    }();
    return *manager;
}

} // namespace

HVAnalytics& HVAnalytics::shared()
{
    static HVAnalytics analytics;
    return analytics;
}

// "Talvo Helper 2" with major version 4 gives "talvo.helper.4". A name without a usable word gives
// ".4".
QString HVAnalytics::appName(const QString& processName, qint64 majorVersion)
{
    QStringList words;
    for (const QString& word : processName.toLower().split(QLatin1Char(' '))) {
        const bool onlyNumbers = std::all_of(word.begin(), word.end(), [](QChar c) { return c.isNumber(); });
        if (!word.isEmpty() && !onlyNumbers)
            words.append(word);
    }
    return words.join(QLatin1Char('.')) + QLatin1Char('.') + QString::number(majorVersion);
}

QString HVAnalytics::appName()
{
    static const QString name = appName(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                        Version::current().major());
    return name;
}

// Takes the shared key's name but sets the default from `buildType`, so a build type other than
// the running one can be tried.
bool HVAnalytics::areAnalyticsEnabled(const QVariant& stored, const QString& buildType)
{
    const TypedKey<bool> key(SettingsManager::areAnalyticsEnabledKey().persistenceKey,
                             !ApplicationSetup::BuildType(buildType).isAppStore());
    return HV::SettingsValues::KindRules<bool>::read(stored, key);
}

QByteArray HVAnalytics::requestBody(const QString& name)
{
    return HV::Dictionary::urlQueryString(QVariantMap{{QStringLiteral("event"), name}}).toUtf8();
}

// The arguments are taken by value because the coroutine outlives the caller's expressions.
QCoro::Task<void> HVAnalytics::send(QString name, QUrl baseURL)
{
    const std::optional<QUrl> endpoint = WebService::endpointURL(baseURL, QStringLiteral("/analytics/event/"));
    if (!endpoint)
        co_return;
    QNetworkRequest request(*endpoint);
    // A stalled transfer is aborted after 60 seconds, which also ends the wait below.
    request.setTransferTimeout(60'000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The guarded pointer turns null if the reply is destroyed during the wait, for example
    // together with its manager.
    QPointer<QNetworkReply> reply = networkAccessManager().post(request, requestBody(name));
    co_await qCoro(reply.data()).waitForFinished();
    if (reply)
        reply->deleteLater();
}

void HVAnalytics::reportEvent(const QString& name)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(
        application,
        [name] {
            // Read at delivery, not at the call, so an event still queued when the user turns the
            // switch off is not sent.
            if (!SettingsManager::shared().areAnalyticsEnabled())
                return;
            const std::optional<QUrl> base = WebService::baseURL();
            if (!base)
                return;
            // The task is dropped on purpose: a QCoro task starts at once and runs on without its
            // handle.
            send(name, *base);
        },
        Qt::QueuedConnection);
}

const TypedKey<bool>& SettingsManager::areAnalyticsEnabledKey()
{
    static const TypedKey<bool> key(QStringLiteral("YRAnalyticsEnabled"), !AppSetup().buildType().isAppStore());
    return key;
}
