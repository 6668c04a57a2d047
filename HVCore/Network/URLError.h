#pragma once

#include "HVCore/Logging/HVError.h"

#include <QNetworkReply>
#include <QString>
#include <QUrl>

// A transport failure of a request (no connection, timeout, cancellation,
// connection closed early, unsupported URL), passed on unchanged by the HTTP
// client. HTTP error statuses are answers, not URLErrors.
class URLError final : public HVError
{
public:
    URLError(QNetworkReply::NetworkError code, QString description, QUrl url)
        : HVError(std::move(description)), m_code(code), m_url(std::move(url))
    {
    }

    QNetworkReply::NetworkError code() const { return m_code; }
    const QUrl& url() const { return m_url; }

private:
    QNetworkReply::NetworkError m_code;
    QUrl m_url;
};
