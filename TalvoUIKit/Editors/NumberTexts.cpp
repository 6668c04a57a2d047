/*
 * Converts numbers to field texts and back with one locale for both directions. Writing forces
 * digit grouping and trims fraction zeros; reading reports text it can't use as an empty optional,
 * so that callers can put the stored value back.
 */
#include "TalvoUIKit/Editors/NumberTexts.h"

#include <cmath>
#include <limits>

namespace TalvoUIKit::NumberTexts {

QString integerText(qint64 value, const QLocale& locale)
{
    QLocale grouping = locale;
    // Grouping is switched on for the copy even where the given locale omits it.
    grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(qlonglong(value));
}

std::optional<qint64> integerValue(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qlonglong value = locale.toLongLong(trimmed, &ok);
    if (ok)
        return qint64(value);
    // A whole number too long for 64 bits is still a number the user typed:
    // it stands for the nearest bound (which every range clamps further).
    const QString decimalPoint = locale.decimalPoint();
    // Texts such as "1.5" or "1e30" in English are not taken for overlong whole numbers.
    if (trimmed.contains(decimalPoint) || trimmed.contains(locale.exponential(), Qt::CaseInsensitive))
        return std::nullopt;
    const double real = locale.toDouble(trimmed, &ok);
    // The limit lies just under 2^63, about 9.22e18, as a double is inexact there.
    // "99999999999999999999" reads as 1e20 and gives the largest qint64.
    if (!ok || !std::isfinite(real) || std::fabs(real) < 9.2e18)
        return std::nullopt;
    return real < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

QString decimalText(double value, int maximumFractionDigits, const QLocale& locale)
{
    const double scale = std::pow(10.0, maximumFractionDigits);
    double rounded = std::round(value * scale) / scale;
    // Scaling can overflow for a huge value, which is then written unrounded.
    if (!std::isfinite(rounded))
        rounded = value;
    if (rounded == 0)
        rounded = 0; // no "-0"
    QLocale grouping = locale;
    grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = grouping.toString(rounded, 'f', maximumFractionDigits);
    const QString decimalPoint = locale.decimalPoint();
    const qsizetype point = text.lastIndexOf(decimalPoint);
    // 1234.5 with two digits is first "1,234.50" and loses one zero; 2 goes from "2.00" to "2." to
    // "2". With no fraction digits there is no point, so the zeros of "100" stay.
    if (point >= 0 && std::isfinite(rounded)) {
        const QString zero = locale.zeroDigit();
        while (text.endsWith(zero) && text.size() > point + decimalPoint.size())
            text.chop(zero.size());
        if (text.endsWith(decimalPoint))
            text.chop(decimalPoint.size());
    }
    return text;
}

std::optional<double> decimalValue(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace TalvoUIKit::NumberTexts
