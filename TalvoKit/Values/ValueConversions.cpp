/*
 * Converts between loosely typed QVariant entries, numbers and text. exactInteger and number
 * decide by the stored type, not by what Qt could convert, so the text "5" is no number. The
 * decoding functions look an entry up, pass it to one of those two and turn an empty result into a
 * CodingError carrying the key. The functions keep no state between calls.
 */
#include "TalvoKit/Values/ValueConversions.h"

#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Foundation/VariantExtensions.h"

#include <QMetaType>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace TalvoKit::Internal {

namespace {

using HV::Variant::isFloatingType;
using HV::Variant::isIntegerType;

// 2^63 as a double: the first value beyond the signed 64-bit range.
constexpr double integerLimit = 9223372036854775808.0;

} // namespace

std::optional<qint64> exactInteger(const QVariant& value)
{
    const int typeId = value.typeId();
    // Unsigned types are tested first: read through toLongLong, a value above 2^63 - 1 would come
    // out negative.
    if (typeId == QMetaType::ULongLong || typeId == QMetaType::ULong || typeId == QMetaType::UInt) {
        const qulonglong unsignedValue = value.toULongLong();
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    if (isIntegerType(typeId))
        return value.toLongLong();
    if (isFloatingType(typeId)) {
        const double floating = value.toDouble();
        if (!std::isfinite(floating) || std::trunc(floating) != floating)
            return std::nullopt;
        // The lower end is allowed because -2^63 fits in qint64, while 2^63 does not. The largest
        // qint64 rounds up to 2^63 as a double, so comparing with it by > would let 2^63 through
        // to an undefined cast.
        if (floating < -integerLimit || floating >= integerLimit)
            return std::nullopt;
        return qint64(floating);
    }
    return std::nullopt;
}

std::optional<double> number(const QVariant& value)
{
    const int typeId = value.typeId();
    if (isIntegerType(typeId) || isFloatingType(typeId))
        return value.toDouble();
    return std::nullopt;
}

qint64 truncatedInteger(double value)
{
    // NaN fails both range comparisons below, so it has to be caught before the cast.
    if (std::isnan(value))
        return 0;
    if (value <= -integerLimit)
        return std::numeric_limits<qint64>::min();
    if (value >= integerLimit)
        return std::numeric_limits<qint64>::max();
    return qint64(value);
}

qint64 flooredInteger(double value)
{
    // Flooring comes first: -1.5 becomes -2, where truncation alone would give -1. NaN and
    // infinities pass through floor unchanged and are settled by truncatedInteger.
    return truncatedInteger(std::floor(value));
}

QString fixedDecimal(double value, int precision)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Large enough for every finite double in fixed notation.
    char buffer[400];
    // std::to_chars ignores the locale and writes no terminating zero, so the length comes from
    // result.ptr. The largest double has 309 digits before the point; with a sign and the point,
    // that leaves room for 89 decimals.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString describe(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        if (map.isEmpty())
            return QStringLiteral("[:]");
        // Key and value go into one arg call, so a "%2" inside a key is not taken for a
        // placeholder. Entries come in key order, as QVariantMap sorts them.
        QStringList entries;
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            entries.append(QStringLiteral("\"%1\": %2").arg(entry.key(), describe(entry.value())));
        return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList elements;
        for (const QVariant& element : value.toList())
            elements.append(describe(element));
        return QLatin1Char('[') + elements.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QMetaType::QString:
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // QString::number keeps six significant digits by default, so 1234.5678 reads 1234.57.
        // This is for reading, not for storing.
        return QString::number(value.toDouble());
    case QMetaType::UnknownType:
        return QStringLiteral("nil");
    default:
        // Integers end up here and print as their digits; a type without a text form is named
        // instead.
        if (value.canConvert<QString>())
            return value.toString();
        return QString::fromLatin1(value.typeName());
    }
}

namespace {

QVariant decodedEntry(const QVariantMap& container, const QString& key)
{
    const auto entry = container.constFind(key);
    if (entry == container.constEnd())
        throw CodingError(CodingError::Kind::keyNotFound, {key},
                          QStringLiteral("No value associated with key \"%1\".").arg(key));
    return entry.value();
}

} // namespace

qint64 decodedInteger(const QVariantMap& container, const QString& key)
{
    // 5.0 is accepted as 5, while 5.5 and true give a typeMismatch.
    const auto integer = exactInteger(decodedEntry(container, key));
    if (!integer)
        throw CodingError(CodingError::Kind::typeMismatch, {key},
                          QStringLiteral("Expected to decode Int64 but found another value instead."));
    return *integer;
}

double decodedDouble(const QVariantMap& container, const QString& key)
{
    const auto value = number(decodedEntry(container, key));
    if (!value)
        throw CodingError(CodingError::Kind::typeMismatch, {key},
                          QStringLiteral("Expected to decode Double but found another value instead."));
    if (!std::isfinite(*value))
        throw CodingError(CodingError::Kind::dataCorrupted, {key},
                          QStringLiteral("The number is not finite."));
    return *value;
}

void printLine(const QString& text)
{
    // The text and its line end go out in one write of known length, and the flush lets a reader
    // on a pipe see the line at once.
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace TalvoKit::Internal
