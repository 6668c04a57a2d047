#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The number texts of the editors' fields, in the user's current locale
// (QLocale(), with its digit grouping: "128,000" in English, "128.000" in
// German) and read back in the same locale.
namespace TalvoUIKit::NumberTexts {

// A whole number with the locale's grouping.
QString integerText(qint64 value, const QLocale& locale = QLocale());
// A whole number typed in the locale, grouped or not, with surrounding
// spaces. A whole number beyond the 64-bit range reads as the nearest
// bound; nothing for any other text.
std::optional<qint64> integerValue(const QString& text, const QLocale& locale = QLocale());

// A real number with at most `maximumFractionDigits` fraction digits and no
// trailing zeros ("0.33", "2", "1,234.5").
QString decimalText(double value, int maximumFractionDigits = 2, const QLocale& locale = QLocale());
// A real number typed in the locale; nothing for a text that is no number.
std::optional<double> decimalValue(const QString& text, const QLocale& locale = QLocale());

} // namespace TalvoUIKit::NumberTexts
