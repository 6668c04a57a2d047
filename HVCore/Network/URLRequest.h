#pragma once

#include "HVCore/Network/HTTPHeaderFields.h"
#include "HVCore/Network/URLRequestContentType.h"
#include "HVCore/Network/URLRequestUserAgent.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <optional>

// One HTTP request as the system builds it: URL, method, header fields in the
// order they were set, body, cache policy, timeout and whether the session
// handles its cookies. The transport turns it into a QNetworkRequest.
class URLRequest final : public HTTPHeaderFields
{
public:
    using ContentType = URLRequestContentType;
    using UserAgent = URLRequestUserAgent;

    enum class CachePolicy {
        // The protocol's own rules (the default).
        useProtocolCachePolicy,
        // Always asks the server, never answers from a cache.
        reloadIgnoringLocalCacheData,
    };

    explicit URLRequest(QUrl url = {}, CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy,
                        std::chrono::milliseconds timeoutInterval = std::chrono::seconds(60));

    const QUrl& url() const { return m_url; }
    void setUrl(QUrl url) { m_url = std::move(url); }
    CachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(CachePolicy cachePolicy) { m_cachePolicy = cachePolicy; }
    // How long the transfer may go without any data before it fails.
    std::chrono::milliseconds timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(std::chrono::milliseconds timeoutInterval) { m_timeoutInterval = timeoutInterval; }
    const QString& httpMethod() const { return m_httpMethod; }
    void setHttpMethod(QString method) { m_httpMethod = std::move(method); }
    const std::optional<QByteArray>& httpBody() const { return m_httpBody; }
    void setHttpBody(std::optional<QByteArray> body) { m_httpBody = std::move(body); }
    // False: the session neither adds stored cookies to the request nor
    // stores the cookies of its response.
    bool httpShouldHandleCookies() const { return m_httpShouldHandleCookies; }
    void setHttpShouldHandleCookies(bool handle) { m_httpShouldHandleCookies = handle; }
    // False: a redirect is not followed; its answer (3xx) is the response.
    bool followsRedirects() const { return m_followsRedirects; }
    void setFollowsRedirects(bool follow) { m_followsRedirects = follow; }

    // Every header field in the order it was first set.
    const QList<QPair<QString, QString>>& allHTTPHeaderFields() const { return m_headerFields; }

    std::optional<QString> headerField(const QString& name) const override;
    void setHeaderField(const QString& name, const std::optional<QString>& value) override;

    // The body becomes the form's query string in UTF-8; Content-Type is not
    // touched.
    void setFormBody(const QMap<QString, QString>& form);
    // The body becomes the value's compact JSON, or none when the value has no
    // JSON form; Content-Type is not touched.
    void setJSONBody(const QVariant& value);

    // The request as the transport sends it. Cookie handling by the session
    // is left to the caller (see URLSession).
    QNetworkRequest networkRequest() const;

private:
    QUrl m_url;
    CachePolicy m_cachePolicy;
    std::chrono::milliseconds m_timeoutInterval;
    QString m_httpMethod = QStringLiteral("GET");
    std::optional<QByteArray> m_httpBody;
    bool m_httpShouldHandleCookies = true;
    bool m_followsRedirects = true;
    QList<QPair<QString, QString>> m_headerFields;
};
