/*
 * Converts between seconds and the text of a time field, and stores the optional maximum as JSON.
 * `TimeFormat` hands parsing settings and the coded form to `TimeParseStratergy`, so both read and
 * write the same object. Equality and hashing of the two types go through one pair of helpers,
 * which have to change together.
 */
#include "Talvo_4/Shared/TimeFormat.h"

#include "HVCore/Foundation/TimeUtilities.h"

#include <QHashFunctions>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

const QString maxValueKey = QStringLiteral("maxValue");

bool isAsciiDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar character) {
        return character >= QLatin1Char('0') && character <= QLatin1Char('9');
    });
}

bool sameMaximum(const std::optional<double>& left, const std::optional<double>& right)
{
    return left.has_value() == right.has_value() && (!left || *left == *right);
}

// Zero and negative zero compare equal, so both are hashed as 0.0; equal values must not get
// different hashes.
size_t hashMaximum(const std::optional<double>& maximum, size_t seed)
{
    seed = qHashMulti(seed, maximum.has_value());
    if (maximum)
        seed = qHash(*maximum == 0 ? 0.0 : *maximum, seed);
    return seed;
}

} // namespace

double TimeParseStratergy::parse(const QString& text) const
{
    std::optional<double> seconds;
    if (isAsciiDigits(text)) {
        bool ok = false;
        const double count = text.toDouble(&ok);
        if (ok && std::isfinite(count))
            seconds = count;
    }
    // An empty text, or a run of digits too long for a double, has left `seconds` unset and goes
    // to the clock parser. With a maximum of 60, "90" gives 60 and "45" stays 45. A maximum that
    // is not a number caps nothing, because the comparison is false.
    const double value = seconds ? *seconds : TimeUtilities::time(text);
    return maxValue && value > *maxValue ? *maxValue : value;
}

QJsonObject TimeParseStratergy::toJson() const
{
    QJsonObject object;
    if (maxValue)
        object.insert(maxValueKey, *maxValue);
    return object;
}

// Two levels of absence: no result means a malformed object, a result without `maxValue` means no
// cap. {"maxValue": "60"} is refused, because the number is held as a string.
std::optional<TimeParseStratergy> TimeParseStratergy::fromJson(const QJsonObject& object)
{
    const QJsonValue value = object.value(maxValueKey);
    if (value.isUndefined() || value.isNull())
        return TimeParseStratergy{};
    if (!value.isDouble())
        return std::nullopt;
    return TimeParseStratergy{value.toDouble()};
}

bool operator==(const TimeParseStratergy& left, const TimeParseStratergy& right)
{
    return sameMaximum(left.maxValue, right.maxValue);
}

QString TimeFormat::format(double seconds) const
{
    return TimeUtilities::timeString(seconds, false, true, 1000);
}

std::optional<TimeFormat> TimeFormat::fromJson(const QJsonObject& object)
{
    const std::optional<TimeParseStratergy> strategy = TimeParseStratergy::fromJson(object);
    if (!strategy)
        return std::nullopt;
    return TimeFormat{strategy->maxValue};
}

bool operator==(const TimeFormat& left, const TimeFormat& right)
{
    return sameMaximum(left.maxValue, right.maxValue);
}

size_t qHash(const TimeParseStratergy& strategy, size_t seed)
{
    return hashMaximum(strategy.maxValue, seed);
}

size_t qHash(const TimeFormat& format, size_t seed)
{
    return hashMaximum(format.maxValue, seed);
}
