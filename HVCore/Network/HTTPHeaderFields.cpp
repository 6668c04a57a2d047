/*
 * Translates between typed values and raw header text. Getters read a field through the virtual
 * headerField and wrap its text; setters unwrap the value and hand it to setHeaderField, which the
 * adopter supplies. Nothing is cached here, so the adopter's storage is the one place where a
 * field lives.
 */
#include "HVCore/Network/HTTPHeaderFields.h"

#include "HVCore/Logging/HVLog.h"

#include <QStringEncoder>

std::optional<URLRequestContentType> HTTPHeaderFields::acceptType() const
{
    const std::optional<QString> value = headerField(QStringLiteral("Accept"));
    if (!value)
        return std::nullopt;
    return URLRequestContentType(*value);
}

void HTTPHeaderFields::setAcceptType(const std::optional<URLRequestContentType>& acceptType)
{
    // An empty optional must stay empty on its way to setHeaderField, since that is what removes
    // the field; an empty string would set it instead.
    setHeaderField(QStringLiteral("Accept"), acceptType ? std::optional<QString>(acceptType->rawValue()) : std::nullopt);
}

std::optional<URLRequestContentType> HTTPHeaderFields::contentType() const
{
    const std::optional<QString> value = headerField(QStringLiteral("Content-Type"));
    if (!value)
        return std::nullopt;
    return URLRequestContentType(*value);
}

void HTTPHeaderFields::setContentType(const std::optional<URLRequestContentType>& contentType)
{
    setHeaderField(QStringLiteral("Content-Type"),
                   contentType ? std::optional<QString>(contentType->rawValue()) : std::nullopt);
}

std::optional<URLRequestUserAgent> HTTPHeaderFields::userAgent() const
{
    const std::optional<QString> value = headerField(QStringLiteral("User-Agent"));
    if (!value)
        return std::nullopt;
    return URLRequestUserAgent(*value);
}

void HTTPHeaderFields::setUserAgent(const std::optional<URLRequestUserAgent>& userAgent)
{
    setHeaderField(QStringLiteral("User-Agent"), userAgent ? std::optional<QString>(userAgent->rawValue()) : std::nullopt);
}

void HTTPHeaderFields::setBasicAuthentication(const QString& user, const QString& password)
{
    // A lone surrogate has no UTF-8 form; the encoder reports it.
    QStringEncoder encoder(QStringConverter::Utf8);
    // Naming the type QByteArray matters: encode gives a lazy result, and the conversion runs it.
    // hasError tells nothing useful before that.
    const QByteArray credentials = encoder.encode(user + QLatin1Char(':') + password);
    if (encoder.hasError()) {
        HVLogLocation location = HVLogLocation::from(std::source_location::current());
        location.method = QStringLiteral("setBasicAuthentication(user:password:)");
        HVLogAt("Failed to set name and password - cannot create a base64-encoded string!", location);
        // Leaves before the field is touched, so an earlier Authorization value stays in force.
        return;
    }
    // User "a" with password "b" gives the bytes of "a:b" and the field value "Basic YTpi".
    setHeaderField(QStringLiteral("Authorization"), QStringLiteral("Basic ") + QString::fromLatin1(credentials.toBase64()));
}

void HTTPHeaderFields::setBearerAuthorization(const QString& token)
{
    setHeaderField(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
}
