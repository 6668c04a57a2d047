/*
 * Spells a duration out in words: the seconds are cut into hours, minutes and seconds, each part
 * is looked up with its count, and parts that are zero drop out.
 */
#include "HVCore/Foundation/TimeUtilities.h"

#include "HVCore/Localization/Localized.h"

#include <cmath>

QString TimeUtilities::localizedTimeString(double seconds)
{
    const HVBundle bundle = HVBundle::core();
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= 9223372036854775808.0)
        return Localized(QStringLiteral("1 second"), bundle);
    const qint64 total = qint64(seconds);

    // The tables hold the plural forms of each unit.
    const auto part = [&](qint64 count, const char* key) {
        if (count == 0)
            return QString();
        return Localized(QString::fromLatin1(key), {count}, bundle);
    };
    const qint64 remainder = total % 3600;
    QString text = part(total / 3600, "%li hours") + QLatin1Char(' ') + part(remainder / 60, "%li minutes")
                   + QLatin1Char(' ') + part(remainder % 60, "%li seconds");
    // An empty part in the middle leaves two spaces: 3605 seconds gives hours, nothing, then "5
    // seconds".
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text.trimmed();
}
