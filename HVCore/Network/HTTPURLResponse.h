#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

// The answer of an HTTP server: URL, status code and header fields in the
// order received (names compare without regard to case).
class HTTPURLResponse final
{
public:
    HTTPURLResponse(QUrl url, int statusCode, QList<QPair<QString, QString>> headerFields)
        : m_url(std::move(url)), m_statusCode(statusCode), m_headerFields(std::move(headerFields))
    {
    }

    const QUrl& url() const { return m_url; }
    int statusCode() const { return m_statusCode; }
    const QList<QPair<QString, QString>>& allHeaderFields() const { return m_headerFields; }
    // The field's value; several fields of one name joined by ", ".
    std::optional<QString> headerField(const QString& name) const;

    // The "Content-Type" field.
    std::optional<QString> contentType() const { return headerField(QStringLiteral("Content-Type")); }
    // The "Date" field read as an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT",
    // English names, the day in full or in three letters); nothing when it is
    // absent or does not fit.
    std::optional<QDateTime> date() const;
    // 200 to 299.
    bool isStatusCodeWithin200Range() const { return m_statusCode >= 200 && m_statusCode <= 299; }

    // URL, status code and header fields (secret values masked).
    QString description() const;

    // An HTTP date text read as a moment, as date() reads the "Date" field.
    static std::optional<QDateTime> dateFromHTTPDate(const QString& text);

private:
    QUrl m_url;
    int m_statusCode;
    QList<QPair<QString, QString>> m_headerFields;
};
