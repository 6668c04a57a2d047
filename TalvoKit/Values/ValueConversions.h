#pragma once

#include <QString>
#include <QVariantMap>
#include <QVariant>

#include <optional>

// Conversions shared by the kit's values when they read loosely typed
// entries (property lists, JSON) and write FFmpeg arguments.
namespace TalvoKit::Internal {

// The entry as a signed 64-bit integer when it is an integer number, or a
// floating-point number with no fractional part within range. Booleans,
// texts and everything else give nothing.
std::optional<qint64> exactInteger(const QVariant& value);

// The entry as a double when it is any number (not a Boolean).
std::optional<double> number(const QVariant& value);

// Truncation toward zero that never fails: NaN gives 0, values beyond the
// signed 64-bit range give its nearest end.
qint64 truncatedInteger(double value);
// Rounding down (toward negative infinity) with the same saturation.
qint64 flooredInteger(double value);

// The value with `precision` digits after the point, "." as the point, no
// grouping, rounded as printf's "%.Nf" does in the "C" locale.
QString fixedDecimal(double value, int precision);

// A readable rendering of a loosely typed value for log lines:
// dictionaries as ["key": value, ...] ("[:]" when empty), arrays as
// [value, ...], texts quoted.
QString describe(const QVariant& value);

// The entries of a coded container (the keyed form of a value inside a
// property-list or JSON payload). Each throws CodingError when the key is
// missing (keyNotFound) or holds a value of another kind (typeMismatch).
qint64 decodedInteger(const QVariantMap& container, const QString& key);
// Any finite number; a non-finite one is dataCorrupted.
double decodedDouble(const QVariantMap& container, const QString& key);

// Writes the text and a line end to standard output, not to the log.
void printLine(const QString& text);

} // namespace TalvoKit::Internal
