/*
 * Turns a span of seconds into FFmpeg's seek and length options and into a keyed map, and reads
 * that map back through decodedDouble, which throws before a range is built from a bad entry.
 */
#include "TalvoKit/Values/TimeRange.h"

#include "TalvoKit/Values/ValueConversions.h"

using namespace TalvoKit::Internal;

QStringList TimeRange::Formatted::arguments() const
{
    return {QStringLiteral("-ss"), start, QStringLiteral("-t"), duration};
}

TimeRange::Formatted TimeRange::formatted() const
{
    return {fixedDecimal(m_start, 1), fixedDecimal(m_duration, 1)};
}

QVariantMap TimeRange::encoded() const
{
    return {{QStringLiteral("start"), m_start}, {QStringLiteral("duration"), m_duration}};
}

TimeRange TimeRange::decoded(const QVariantMap& container)
{
    const double start = decodedDouble(container, QStringLiteral("start"));
    const double duration = decodedDouble(container, QStringLiteral("duration"));
    return {start, duration};
}
