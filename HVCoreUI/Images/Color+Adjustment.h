#pragma once

#include <QColor>

namespace HV::Color {

// The colour with `amount` added to each of red, green and blue in the sRGB
// space, keeping its opacity: lighter adds, darker subtracts. Only the bound
// in the direction of the change is applied (a sum is capped at 1 when
// lighter, raised to at least 0 when darker). An amount of 0 gives the
// colour itself, unconverted.
QColor adjusted(const QColor& color, double amount);
QColor lighter(const QColor& color, double amount);
QColor darker(const QColor& color, double amount);

} // namespace HV::Color
