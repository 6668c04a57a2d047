#pragma once

#include <QString>

#include <optional>

// Clock texts of durations, rounding of times to whole-second steps, and
// reading clock texts back. Times are seconds; no instances, no state, safe
// from any thread.
class TimeUtilities final
{
public:
    enum class RoundingDirection { floor = 0, nearest = 1, ceiling = 2 };

    // The direction with the raw value; absent outside 0...2.
    static std::optional<RoundingDirection> roundingDirection(int rawValue);

    // "HH:MM:SS", or "MM:SS" when skipHoursWhenZero is set and there are no
    // hours; with includeMilliseconds a fraction of three digits (base 1000)
    // or two digits (any other base) follows a ".". Hours are not limited
    // to two digits. Negative, non-finite and huge (2^63 s and more) values
    // give "00:00".
    static QString timeString(double seconds, bool skipHoursWhenZero, bool includeMilliseconds,
                              int millisecondsBase);

    // The time rounded to a multiple of roundingBase seconds; a time already
    // on a multiple stays as it is, fraction included. Gives 0 for a base
    // below 1, a time of -1 or less, or a time that is not finite or above
    // 2^63.
    static double round(double time, RoundingDirection direction, qint64 roundingBase);

    // Seconds from "S", "M:S" or "H:M:S", each optionally followed by "." and
    // the digits of a fraction of a second; 0 when the text is not a time.
    static double time(const QString& text);

    // The duration spelled out in the core library's language: "2 hours 5
    // minutes", "1 minute 1 second"; the empty text below one second.
    // Negative, non-finite and huge (2^63 s and more) values give "1 second".
    static QString localizedTimeString(double seconds);
};
