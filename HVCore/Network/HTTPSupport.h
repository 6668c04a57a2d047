#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// Small helpers that the HTTP client, the JSON helper and the update check
// share. Not part of the library's interface for other deliverables.
namespace HV::HTTPSupport {

// The text written in a log entry in place of a secret.
inline constexpr const char* maskText = "<masked>";

// A header value as a log entry shows it: the values of "Cookie",
// "Set-Cookie" and authorization fields are masked (cookie names stay).
QString maskedHeaderValue(const QString& name, const QString& value);

// A "Cookie" field value with every cookie's value masked.
QString maskedCookieList(const QString& cookies);

// Header fields as a bracketed list of quoted name and value pairs, in their
// order, with secret values masked.
QString describeHeaderFields(const QList<QPair<QString, QString>>& fields);

} // namespace HV::HTTPSupport
