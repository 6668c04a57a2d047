#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// A value for the User-Agent header field with a set of browser identities.
// Spelled `URLRequest::UserAgent` by its users.
class URLRequestUserAgent final
{
public:
    explicit URLRequestUserAgent(QString rawValue = {}) : m_rawValue(std::move(rawValue)) {}

    const QString& rawValue() const { return m_rawValue; }
    void setRawValue(QString rawValue) { m_rawValue = std::move(rawValue); }

    friend bool operator==(const URLRequestUserAgent&, const URLRequestUserAgent&) = default;

    // Encoded as one bare text value, its raw value; decoded from any text.
    QJsonValue encoded() const { return QJsonValue(m_rawValue); }
    static std::optional<URLRequestUserAgent> decoded(const QJsonValue& value);

    // The same as macOS::Safari14().
    static URLRequestUserAgent standard();
    // The same as iOS::Safari14().
    static URLRequestUserAgent defaultMobile();

    struct macOS final
    {
        static URLRequestUserAgent Chrome56();
        static URLRequestUserAgent Chrome69();
        static URLRequestUserAgent Chrome79();
        static URLRequestUserAgent Chrome89();
        static URLRequestUserAgent Firefox54();
        static URLRequestUserAgent Firefox62();
        static URLRequestUserAgent Safari10();
        static URLRequestUserAgent Safari12();
        static URLRequestUserAgent Safari14();
    };

    struct iOS final
    {
        static URLRequestUserAgent Safari8();
        static URLRequestUserAgent Safari11();
        static URLRequestUserAgent Safari14();
    };

private:
    QString m_rawValue;
};
