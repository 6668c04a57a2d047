#pragma once

#include <QJsonObject>
#include <QLocale>
#include <QString>

#include <cstddef>
#include <optional>

// Reads a time back from the text of a time field: a text of ASCII digits
// alone is a count of seconds, anything else a clock text
// (TimeUtilities::time: "1:30.5" is 90.5 s, "abc" is 0). The result is
// capped at `maxValue` when one is set; there is no lower bound. Never
// fails. A plain value, safe from any thread.
struct TimeParseStratergy final
{
    std::optional<double> maxValue;

    double parse(const QString& text) const;

    // The coded form: {"maxValue": number}, the key only with a maximum.
    QJsonObject toJson() const;
    // A missing or null "maxValue" is no maximum, other keys are ignored;
    // none when "maxValue" holds something other than a number.
    static std::optional<TimeParseStratergy> fromJson(const QJsonObject& object);

    // Equal when neither has a maximum or both have the same (a maximum
    // that is not a number equals nothing).
    friend bool operator==(const TimeParseStratergy& left, const TimeParseStratergy& right);
};

// How a text field edits a time in seconds: shown as "HH:MM:SS.mmm" (hours
// always, milliseconds truncated), read back by its parse strategy. The
// maximum only caps parsing; a larger value is shown as it is. The text
// does not depend on the locale.
struct TimeFormat final
{
    std::optional<double> maxValue;

    QString format(double seconds) const;
    TimeParseStratergy parseStrategy() const { return TimeParseStratergy{maxValue}; }
    // The same format: the text is the same in every locale.
    TimeFormat locale(const QLocale&) const { return *this; }

    // The same coded form as the parse strategy's.
    QJsonObject toJson() const { return parseStrategy().toJson(); }
    static std::optional<TimeFormat> fromJson(const QJsonObject& object);

    friend bool operator==(const TimeFormat& left, const TimeFormat& right);
};

// Hashes that agree with equality (zero and negative zero alike).
size_t qHash(const TimeParseStratergy& strategy, size_t seed = 0);
size_t qHash(const TimeFormat& format, size_t seed = 0);
