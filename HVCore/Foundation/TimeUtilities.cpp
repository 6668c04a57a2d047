/*
 * Turns seconds into clock texts and back, and rounds times to steps of whole seconds. Input out
 * of range is answered with a fixed value (00:00, 0 or an absent direction) instead of an error,
 * so a caller that must tell a bad text from a real zero has to check beforehand. The range checks
 * stand before the casts to integers because casting a double that does not fit is undefined.
 */
#include "HVCore/Foundation/TimeUtilities.h"

#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Exact as a double, which the largest qint64 is not; refusing values from here on keeps the cast
// to qint64 defined.
constexpr double twoToThe63 = 9223372036854775808.0;

} // namespace

std::optional<TimeUtilities::RoundingDirection> TimeUtilities::roundingDirection(int rawValue)
{
    switch (rawValue) {
    case 0:
        return RoundingDirection::floor;
    case 1:
        return RoundingDirection::nearest;
    case 2:
        return RoundingDirection::ceiling;
    default:
        return std::nullopt;
    }
}

QString TimeUtilities::timeString(double seconds, bool skipHoursWhenZero, bool includeMilliseconds,
                                  int millisecondsBase)
{
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= twoToThe63)
        return QStringLiteral("00:00");

    const double wholeSeconds = std::trunc(seconds);
    const qint64 whole = qint64(wholeSeconds);
    const bool thousandths = millisecondsBase == 1000;
    const qint64 scale = thousandths ? 1000 : 100;
    // Cut off, not rounded, so the fraction stays below the scale and needs no carry into the
    // seconds: 59.999 with two digits gives 99, shown as 00:59.99.
    const qint64 fractionPart = qint64(std::trunc((seconds - wholeSeconds) * double(scale)));

    const qint64 secondsField = whole % 60;
    const qint64 minutesField = (whole / 60) % 60;
    const qint64 hoursField = whole / 3600;

    // QString::asprintf formats in the C locale.
    if (skipHoursWhenZero && hoursField == 0) {
        if (!includeMilliseconds)
            return QString::asprintf("%02lld:%02lld", minutesField, secondsField);
        return QString::asprintf(thousandths ? "%02lld:%02lld.%03lld" : "%02lld:%02lld.%02lld", minutesField,
                                 secondsField, fractionPart);
    }
    if (!includeMilliseconds)
        return QString::asprintf("%02lld:%02lld:%02lld", hoursField, minutesField, secondsField);
    return QString::asprintf(thousandths ? "%02lld:%02lld:%02lld.%03lld" : "%02lld:%02lld:%02lld.%02lld",
                             hoursField, minutesField, secondsField, fractionPart);
}

double TimeUtilities::round(double time, RoundingDirection direction, qint64 roundingBase)
{
    // 2^63 itself passes here, unlike in timeString(), because the cast below goes to quint64,
    // which can hold it.
    if (roundingBase < 1 || !std::isfinite(time) || time > twoToThe63 || time <= -1)
        return 0;
    const quint64 base = quint64(roundingBase);
    const quint64 whole = time < 0 ? 0 : quint64(time);
    const quint64 remainder = whole % base;
    // Only the whole seconds are measured against the base: with base 5, 10.7 comes back as 10.7
    // in each direction, while 11.7 gives 10 or, for ceiling, 15.
    if (remainder == 0)
        return time;
    switch (direction) {
    case RoundingDirection::floor:
        return double(whole - remainder);
    case RoundingDirection::nearest:
        // With an even base an exact half goes up: 15 with base 10 leaves 5, which is not below 5,
        // and gives 20.
        if (remainder < base / 2)
            return double(whole - remainder);
        return double(whole + (base - remainder));
    case RoundingDirection::ceiling:
        return double(whole + (base - remainder));
    }
    // Reached only by a direction cast from a number outside the enum.
    return 0;
}

double TimeUtilities::time(const QString& text)
{
    // Compiled once, before any thread can match with it.
    static const QRegularExpression expression = [] {
        // The hours group sits inside the group that also needs minutes, so a single colon
        // separates minutes from seconds: "1:30" gives 90 and "1:01:01" gives 3661. No field has
        // an upper bound, so "90:00" gives 5400.
        QRegularExpression compiled(
            QStringLiteral(R"(^(((?P<H>\d+):)?((?P<M>\d+):))?(?P<S>\d+)(\.(?P<MS>\d+))?$)"),
            QRegularExpression::CaseInsensitiveOption);
        compiled.optimize();
        return compiled;
    }();
    const QRegularExpressionMatch match = expression.match(text);
    if (!match.hasMatch())
        return 0;
    using HV::StringProtocol::doubleValue;
    // A group that took no part in the match gives an empty view; the sum relies on that reading
    // as zero.
    const double hours = doubleValue(match.capturedView(u"H"));
    const double minutes = doubleValue(match.capturedView(u"M"));
    const double wholeSeconds = doubleValue(match.capturedView(u"S"));
    // The digits after the point are a decimal fraction of a second.
    const QStringView fractionDigits = match.capturedView(u"MS");
    const double fraction = fractionDigits.isEmpty() ? 0.0 : doubleValue(QString(QStringLiteral("0.") + fractionDigits.toString()));
    return hours * 3600 + minutes * 60 + wholeSeconds + fraction;
}
