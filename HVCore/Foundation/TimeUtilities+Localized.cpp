#include "HVCore/Foundation/TimeUtilities.h"

#include "HVCore/Localization/Localized.h"

#include <cmath>

QString TimeUtilities::localizedTimeString(double seconds)
{
    const HVBundle bundle = HVBundle::core();
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= 9223372036854775808.0)
        return Localized(QStringLiteral("1 second"), bundle);
    const qint64 total = qint64(seconds);

    const auto part = [&](qint64 count, const char* singular, const char* plural) {
        if (count == 0)
            return QString();
        if (count == 1)
            return Localized(QString::fromLatin1(singular), bundle);
        return Localized(QString::fromLatin1(plural), {count}, bundle);
    };
    const qint64 remainder = total % 3600;
    QString text = part(total / 3600, "1 hour", "%li hours") + QLatin1Char(' ')
                   + part(remainder / 60, "1 minute", "%li minutes") + QLatin1Char(' ')
                   + part(remainder % 60, "1 second", "%li seconds");
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text.trimmed();
}
