#pragma once

#include "HVCore/Logging/HVLog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

// The result types that JSONHelper can hand back. A parsed value is handed
// back only when it already is a value of the requested type; nothing is
// decoded member by member.
template<typename T>
struct JSONValueType;

template<>
struct JSONValueType<QVariantMap>
{
    static QString name() { return QStringLiteral("Dictionary<String, Sendable>"); }
    static std::optional<QVariantMap> cast(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        return value.toMap();
    }
};

template<>
struct JSONValueType<QVariantList>
{
    static QString name() { return QStringLiteral("QVariantList"); }
    static std::optional<QVariantList> cast(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        return value.toList();
    }
};

template<>
struct JSONValueType<QStringList>
{
    static QString name() { return QStringLiteral("QStringList"); }
    static std::optional<QStringList> cast(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        QStringList result;
        for (const QVariant& element : value.toList()) {
            if (element.typeId() != QMetaType::QString)
                return std::nullopt;
            result.append(element.toString());
        }
        return result;
    }
};

// Any top-level object or array.
template<>
struct JSONValueType<QVariant>
{
    static QString name() { return QStringLiteral("QVariant"); }
    static std::optional<QVariant> cast(const QVariant& value) { return value; }
};

// Lenient JSON decoding: JSON in bytes or text, JSON wrapped in JavaScript
// callback text, and values written back as compact JSON. Nothing throws:
// every failure writes one log entry and gives no value.
class JSONHelper final
{
public:
    JSONHelper() = delete;

    // Parses the bytes (UTF-8, UTF-16 or UTF-32) as one JSON object or array
    // and gives it when it is a T.
    template<typename T>
    static std::optional<T> object(const QByteArray& data)
    {
        const std::optional<QVariant> parsed = parse(data);
        if (!parsed)
            return std::nullopt;
        if (std::optional<T> result = JSONValueType<T>::cast(*parsed))
            return result;
        logCastFailure(*parsed, JSONValueType<T>::name(), HVCaptureCallStack());
        return std::nullopt;
    }

    // The same over the text's UTF-8 bytes.
    template<typename T>
    static std::optional<T> object(const QString& text)
    {
        return object<T>(text.toUtf8());
    }

    static std::optional<QVariantMap> dictionary(const QByteArray& data) { return object<QVariantMap>(data); }
    static std::optional<QVariantMap> dictionary(const QString& text) { return object<QVariantMap>(text); }

    // Digs the JSON out of a JSONP call, a "-secure-" comment or an
    // assignment, else takes the whole text when it is one braced object.
    template<typename T>
    static std::optional<T> objectFromCallback(const QString& callback)
    {
        const std::optional<QString> inner = innerJSON(callback);
        if (!inner)
            return std::nullopt;
        return object<T>(*inner);
    }

    static std::optional<QVariantMap> dictionaryFromCallback(const QString& callback)
    {
        return objectFromCallback<QVariantMap>(callback);
    }

    // Compact JSON text of a dictionary or list of JSON values.
    static std::optional<QString> jsonString(const QVariant& value);

    // The JSON writer itself: compact bytes, or the reason the value has no
    // JSON form. Writes no log entry.
    struct WriteResult
    {
        std::optional<QByteArray> data;
        QString errorDescription;
    };
    static WriteResult write(const QVariant& value);

private:
    static std::optional<QVariant> parse(const QByteArray& data);
    static void logCastFailure(const QVariant& parsed, const QString& targetName, const std::vector<void*>& frames);
    static std::optional<QString> innerJSON(const QString& callback);
    static QString sender(const std::vector<void*>& frames);
};
