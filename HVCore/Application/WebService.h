#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The maker's web service: one base URL setting ("HVWebServiceBaseURL"),
// empty by default. Without a usable base URL every feature that needs the
// service sends nothing. Only HTTPS is accepted, except plain HTTP to a
// loopback address (tests).
class WebService final
{
public:
    WebService() = delete;

    static QString baseURLSettingKey() { return QStringLiteral("HVWebServiceBaseURL"); }

    // The configured base URL, when it is set and acceptable.
    static std::optional<QUrl> baseURL();
    // HTTPS with a host, or HTTP to localhost, 127.0.0.0/8 or ::1.
    static bool isAcceptableBaseURL(const QUrl& url);
    // The endpoint at `path` ("/analytics/event/") under an acceptable base.
    static std::optional<QUrl> endpointURL(const QUrl& base, const QString& path);
};
