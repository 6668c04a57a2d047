/*
 * Reads the base URL from the settings and builds endpoint URLs under it. Both routes pass through
 * isAcceptableBaseURL(), and a refused URL gives nullopt, so callers must handle having no
 * service.
 */
#include "HVCore/Application/WebService.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QHostAddress>
#include <QVariant>

std::optional<QUrl> WebService::baseURL()
{
    const QVariant stored = SettingsManager::shared().storedObject(baseURLSettingKey());
    if (stored.typeId() != QMetaType::QString || stored.toString().trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(stored.toString().trimmed(), QUrl::StrictMode);
    if (!isAcceptableBaseURL(url))
        return std::nullopt;
    return url;
}

bool WebService::isAcceptableBaseURL(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QStringLiteral("https"))
        return true;
    if (url.scheme() != QStringLiteral("http"))
        return false;
    if (url.host() == QStringLiteral("localhost"))
        return true;
    // Only a literal address parses, with no name lookup; other host names give a null address and
    // are refused over HTTP.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

std::optional<QUrl> WebService::endpointURL(const QUrl& base, const QString& path)
{
    if (!isAcceptableBaseURL(base))
        return std::nullopt;
    QUrl endpoint = base;
    QString basePath = base.path();
    // Trailing slashes go so that "/api/" and "/analytics/event/" join as "/api/analytics/event/";
    // `path` must bring its own leading slash.
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    endpoint.setPath(basePath + path);
    endpoint.setQuery(QString());
    endpoint.setFragment(QString());
    return endpoint;
}
