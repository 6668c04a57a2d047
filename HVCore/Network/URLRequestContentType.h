#pragma once

#include <QString>

#include <optional>

// A media type for the Accept and Content-Type header fields, parameters
// included. Spelled `URLRequest::ContentType` by its users.
class URLRequestContentType final
{
public:
    explicit URLRequestContentType(QString rawValue = {}) : m_rawValue(std::move(rawValue)) {}
    // The type, ";charset=" and the character set, with no blank.
    URLRequestContentType(const QString& type, const QString& characterSet)
        : m_rawValue(type + QStringLiteral(";charset=") + characterSet)
    {
    }

    static URLRequestContentType any() { return URLRequestContentType(QStringLiteral("*/*")); }
    static URLRequestContentType defaultBrowser()
    {
        return URLRequestContentType(
            QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    }
    // The whole browser list, as for defaultBrowser().
    static URLRequestContentType html() { return defaultBrowser(); }
    static URLRequestContentType json() { return URLRequestContentType(QStringLiteral("application/json")); }
    static URLRequestContentType plainText() { return URLRequestContentType(QStringLiteral("text/plain")); }
    static URLRequestContentType xml() { return URLRequestContentType(QStringLiteral("application/xml")); }
    static URLRequestContentType wwwForm()
    {
        return URLRequestContentType(QStringLiteral("application/x-www-form-urlencoded"));
    }

    const QString& rawValue() const { return m_rawValue; }
    void setRawValue(QString rawValue) { m_rawValue = std::move(rawValue); }

    // The text after "charset=" of the first ";"-separated part that starts
    // with it (letters in any case), exactly as written.
    std::optional<QString> characterSet() const;
    // Rewrites that part as "charset=" and the value, removes it when given
    // nothing, or appends it when there was none.
    void setCharacterSet(const std::optional<QString>& characterSet);
    URLRequestContentType settingCharacterSet(const std::optional<QString>& characterSet) const;

    // An Accept list: the left value, ", " and the right value.
    friend URLRequestContentType operator+(const URLRequestContentType& left, const URLRequestContentType& right)
    {
        return URLRequestContentType(left.m_rawValue + QStringLiteral(", ") + right.m_rawValue);
    }
    URLRequestContentType& operator+=(const URLRequestContentType& other)
    {
        m_rawValue += QStringLiteral(", ") + other.m_rawValue;
        return *this;
    }

private:
    QString m_rawValue;
};
