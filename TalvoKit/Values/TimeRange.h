#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A span of media time in seconds (a trim range, a chapter).
class TimeRange final
{
public:
    // The span as texts for FFmpeg.
    struct Formatted final
    {
        QString start;
        QString duration;

        // "-ss" start "-t" duration.
        QStringList arguments() const;

        bool operator==(const Formatted&) const = default;
    };

    TimeRange() = default;
    TimeRange(double start, double duration) : m_start(start), m_duration(duration) {}
    // Nothing is validated: an end before the start gives a negative length.
    static TimeRange fromStartEnd(double start, double end) { return {start, end - start}; }

    double start() const { return m_start; }
    double duration() const { return m_duration; }
    double end() const { return m_start + m_duration; }

    // Both values with one digit after the point, in the "C" locale.
    Formatted formatted() const;

    // The coded form {"start": number, "duration": number}.
    QVariantMap encoded() const;
    // Throws CodingError when a key is missing, holds no number or a number
    // that is not finite.
    static TimeRange decoded(const QVariantMap& container);

    bool operator==(const TimeRange&) const = default;

private:
    double m_start = 0;
    double m_duration = 0;
};

// 0 and -0 hash alike, as they compare equal.
inline size_t qHash(const TimeRange& range, size_t seed = 0)
{
    return qHashMulti(seed, range.start() + 0.0, range.duration() + 0.0);
}

inline size_t qHash(const TimeRange::Formatted& formatted, size_t seed = 0)
{
    return qHashMulti(seed, formatted.start, formatted.duration);
}
