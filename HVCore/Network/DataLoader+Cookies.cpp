#include "HVCore/Network/DataLoader.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Network/HTTPCookie.h"
#include "HVCore/Network/HTTPCookieStorage.h"
#include "HVCore/Network/HTTPSupport.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace {

// The expiry that makes an imported cookie outlast the process.
QDateTime distantFuture()
{
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

std::optional<QString> DataLoader::cookiesHTTPHeaderValue(const QUrl& url, const std::optional<QUrl>& baseURL)
{
    const QString host = url.host().isEmpty() ? QStringLiteral("nil") : url.host();
    QUrl base;
    if (baseURL) {
        base = *baseURL;
    } else if (!url.scheme().isEmpty() && !url.host().isEmpty()) {
        base.setScheme(url.scheme());
        base.setHost(url.host());
        base.setPath(QStringLiteral("/"));
    }
    if (!base.isValid() || base.isEmpty()) {
        HVLogAs("cookiesHTTPHeaderValue(for:withBaseURL:)",
              [&] { return QStringLiteral("Not setting cookies, because can't determine baseURL: ") + host; });
        return std::nullopt;
    }

    const HTTPCookieStorage& storage = HTTPCookieStorage::shared();
    QList<QNetworkCookie> cookies;
    for (const QNetworkCookie& cookie : storage.cookies(base) + storage.cookies(url)) {
        if (!cookies.contains(cookie))
            cookies.append(cookie);
    }
    QStringList pairs;
    for (const QNetworkCookie& cookie : std::as_const(cookies))
        pairs.append(QString::fromUtf8(cookie.name()) + QLatin1Char('=') + QString::fromUtf8(cookie.value()));
    const QString value = pairs.join(QStringLiteral("; "));
    if (cookies.isEmpty() || value.isEmpty()) {
        HVLogAs("cookiesHTTPHeaderValue(for:withBaseURL:)",
              [&] { return QStringLiteral("Not setting cookies, because there are no cookies for: ") + host; });
        return std::nullopt;
    }
    return value;
}

void DataLoader::setupCookieField(URLRequest& request, const std::optional<QUrl>& baseURL)
{
    setupCookieFieldForRequest(request, baseURL);
}

void DataLoader::setupCookieFieldForRequest(URLRequest& request, const std::optional<QUrl>& baseURL)
{
    const QUrl url = request.url();
    if (url.isEmpty() || url.scheme().isEmpty())
        return;
    const std::optional<QString> cookies = cookiesHTTPHeaderValue(url, baseURL);
    if (!cookies)
        return;
    QString value = *cookies;
    if (const std::optional<QString> existing = request.headerField(QStringLiteral("Cookie")))
        value += QLatin1Char(';') + *existing;
    HVLogAs("_setupCookieField(forRequest:withBaseURL:)", [&] {
        return QStringLiteral("Setting cookies for: ") + (url.host().isEmpty() ? QStringLiteral("nil") : url.host())
               + QStringLiteral(" - ") + HV::HTTPSupport::maskedCookieList(value);
    });
    request.setHeaderField(QStringLiteral("Cookie"), value);
}

void DataLoader::importCookies(const HTTPURLResponse& response)
{
    const QUrl url = response.url();
    if (url.isEmpty()) {
        HVLogAs("_importCookies(from:)", [&] {
            return QStringLiteral("Not importing cookies, because response.url is nil, or can't get any header fields: ")
                   + response.description();
        });
        return;
    }
    QList<QNetworkCookie> cookies;
    for (const auto& [name, value] : response.allHeaderFields()) {
        if (name.compare(QLatin1String("Set-Cookie"), Qt::CaseInsensitive) != 0)
            continue;
        for (QNetworkCookie cookie : QNetworkCookie::parseCookies(value.toLatin1())) {
            cookie.setExpirationDate(distantFuture());
            cookie.normalize(url);
            cookies.append(cookie);
        }
    }
    HVLogAs("_importCookies(from:)", [&] {
        QStringList descriptions;
        for (const QNetworkCookie& cookie : std::as_const(cookies))
            descriptions.append(HV::HTTPCookie::maskedDescription(cookie));
        return QStringLiteral("Importing cookies for ") + url.toString() + QStringLiteral(": [")
               + descriptions.join(QStringLiteral(", ")) + QLatin1Char(']');
    });
    HTTPCookieStorage::shared().setCookies(cookies, url, std::nullopt);
}

void DataLoader::addCookie(const QString& value, const QString& name, const QString& host)
{
    if (const std::optional<QNetworkCookie> cookie = HV::HTTPCookie::fromDomain(host, QStringLiteral("/"), name, value))
        HTTPCookieStorage::shared().setCookie(*cookie);
}

void DataLoader::clearCookies(const QUrl& url)
{
    HTTPCookieStorage& storage = HTTPCookieStorage::shared();
    for (const QNetworkCookie& cookie : storage.cookies(url))
        storage.deleteCookie(cookie);
}
