#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Lenient reading of numbers from loosely formatted text. None fails: text
// that holds no number gives 0. The decimal point is always "." whatever the
// process locale.
namespace HV::StringProtocol {

// The whole text as a C-locale floating-point number (decimal, hexadecimal
// float, "inf", "nan"; no leading white space, nothing left over); else the
// leading run of digits with at most one "." read the same way; else 0.
double doubleValue(QStringView text);

// The whole text as a signed decimal 64-bit integer; else the leading run of
// digits; else 0 (also when the run does not fit in 64 bits).
qint64 integerValue(QStringView text);

// The whole text as a signed decimal 64-bit integer: an optional "+" or "-"
// and ASCII digits only, no blanks, within range; absent otherwise.
std::optional<qint64> wholeIntegerValue(QStringView text);

// The hex digits that follow any leading "0", "x" and "X" characters; no sign.
qint64 hexValue(QStringView text);

} // namespace HV::StringProtocol

namespace HV::String {

// The leading run of octal digits; no sign, no prefix.
qint64 octalValue(const QString& text);

// The text's Mac OS Roman bytes folded big-endian ("WAVE" gives 0x57415645);
// 0 when the text cannot be encoded without loss.
qint64 fourCharCodeValue(const QString& text);

} // namespace HV::String
