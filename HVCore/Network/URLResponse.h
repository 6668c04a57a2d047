#pragma once

#include "HVCore/Network/HTTPURLResponse.h"

#include <QString>
#include <QUrl>

#include <optional>

// The answer to any request: the URL it came from and, when the answer came
// from an HTTP server, that HTTP response. A file URL gives no HTTP response.
class URLResponse final
{
public:
    URLResponse(QUrl url, std::optional<HTTPURLResponse> httpResponse, qint64 expectedContentLength = -1)
        : m_url(std::move(url)), m_httpResponse(std::move(httpResponse)), m_expectedContentLength(expectedContentLength)
    {
    }

    const QUrl& url() const { return m_url; }
    const std::optional<HTTPURLResponse>& httpResponse() const { return m_httpResponse; }
    qint64 expectedContentLength() const { return m_expectedContentLength; }

    QString description() const
    {
        if (m_httpResponse)
            return m_httpResponse->description();
        return QStringLiteral("<URLResponse: URL: ") + m_url.toString() + QStringLiteral(" expected length: ")
               + QString::number(m_expectedContentLength) + QLatin1Char('>');
    }

private:
    QUrl m_url;
    std::optional<HTTPURLResponse> m_httpResponse;
    qint64 m_expectedContentLength;
};
