#pragma once

#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <optional>

// Additions to cookies (QNetworkCookie).
namespace HV::HTTPCookie {

// True when the cookie has an expiry date before now; a cookie without one
// (a session cookie) never expires here.
bool isExpired(const QNetworkCookie& cookie);

// A session cookie for the URL's host with the given path, name and value;
// nothing when the URL has no host or the properties are refused.
std::optional<QNetworkCookie> fromURL(const QUrl& url, const QString& path, const QString& name, const QString& value);

// The same for an explicit domain.
std::optional<QNetworkCookie> fromDomain(const QString& domain, const QString& path, const QString& name,
                                         const QString& value);

// The cookie as a log entry shows it: its value masked.
QString maskedDescription(const QNetworkCookie& cookie);

} // namespace HV::HTTPCookie
