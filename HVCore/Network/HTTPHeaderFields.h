#pragma once

#include "HVCore/Network/URLRequestContentType.h"
#include "HVCore/Network/URLRequestUserAgent.h"

#include <QString>

#include <optional>

// Anything that holds HTTP header fields by name (names compare without
// regard to case). Adopters provide reading and writing one field; the typed
// accessors below are built on those two.
class HTTPHeaderFields
{
public:
    virtual ~HTTPHeaderFields() = default;

    // The field's value, or nothing when it is absent.
    virtual std::optional<QString> headerField(const QString& name) const = 0;
    // Sets the field, replacing an earlier value; nothing removes it.
    virtual void setHeaderField(const QString& name, const std::optional<QString>& value) = 0;

    std::optional<URLRequestContentType> acceptType() const;
    void setAcceptType(const std::optional<URLRequestContentType>& acceptType);
    std::optional<URLRequestContentType> contentType() const;
    void setContentType(const std::optional<URLRequestContentType>& contentType);
    std::optional<QString> cookies() const { return headerField(QStringLiteral("Cookie")); }
    void setCookies(const std::optional<QString>& cookies) { setHeaderField(QStringLiteral("Cookie"), cookies); }
    std::optional<QString> forwardedForIP() const { return headerField(QStringLiteral("X-Forwarded-For")); }
    void setForwardedForIP(const std::optional<QString>& address)
    {
        setHeaderField(QStringLiteral("X-Forwarded-For"), address);
    }
    std::optional<QString> origin() const { return headerField(QStringLiteral("Origin")); }
    void setOrigin(const std::optional<QString>& origin) { setHeaderField(QStringLiteral("Origin"), origin); }
    std::optional<QString> referer() const { return headerField(QStringLiteral("Referer")); }
    void setReferer(const std::optional<QString>& referer) { setHeaderField(QStringLiteral("Referer"), referer); }
    std::optional<URLRequestUserAgent> userAgent() const;
    void setUserAgent(const std::optional<URLRequestUserAgent>& userAgent);

    // "Authorization: Basic " and the Base64 of "user:password" in UTF-8.
    void setBasicAuthentication(const QString& user, const QString& password);
    // "Authorization: Bearer " and the token, unchanged.
    void setBearerAuthorization(const QString& token);

protected:
    HTTPHeaderFields() = default;
    HTTPHeaderFields(const HTTPHeaderFields&) = default;
    HTTPHeaderFields& operator=(const HTTPHeaderFields&) = default;
    HTTPHeaderFields(HTTPHeaderFields&&) = default;
    HTTPHeaderFields& operator=(HTTPHeaderFields&&) = default;
};
