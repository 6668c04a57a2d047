#include "HVCore/Network/HTTPCookie.h"

#include "HVCore/Network/HTTPSupport.h"

#include <QDateTime>

namespace HV::HTTPCookie {

bool isExpired(const QNetworkCookie& cookie)
{
    if (cookie.isSessionCookie())
        return false;
    return cookie.expirationDate() < QDateTime::currentDateTimeUtc();
}

std::optional<QNetworkCookie> fromURL(const QUrl& url, const QString& path, const QString& name, const QString& value)
{
    if (url.host().isEmpty())
        return std::nullopt;
    return fromDomain(url.host(), path, name, value);
}

std::optional<QNetworkCookie> fromDomain(const QString& domain, const QString& path, const QString& name,
                                         const QString& value)
{
    // A cookie needs a name, a domain and a path; a line break or ";" in the
    // name would make a different header field of it.
    if (name.isEmpty() || domain.isEmpty() || path.isEmpty() || name.contains(QLatin1Char(';'))
        || name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))
        || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return std::nullopt;
    QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
    cookie.setDomain(domain);
    cookie.setPath(path);
    return cookie;
}

QString maskedDescription(const QNetworkCookie& cookie)
{
    QString text = QStringLiteral("<HTTPCookie ") + QString::fromUtf8(cookie.name()) + QLatin1Char('=')
                   + QLatin1String(HV::HTTPSupport::maskText) + QStringLiteral("; domain=") + cookie.domain()
                   + QStringLiteral("; path=") + cookie.path();
    if (!cookie.isSessionCookie())
        text += QStringLiteral("; expires=") + cookie.expirationDate().toUTC().toString(Qt::ISODate);
    if (cookie.isSecure())
        text += QStringLiteral("; secure");
    return text + QLatin1Char('>');
}

} // namespace HV::HTTPCookie
