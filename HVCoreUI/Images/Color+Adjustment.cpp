/*
 * Shifts red, green and blue by one signed amount; lighter and darker differ only in its sign.
 */
#include "HVCoreUI/Images/Color+Adjustment.h"

#include <algorithm>
#include <cmath>

namespace HV::Color {

QColor adjusted(const QColor& color, double amount)
{
    if (amount == 0 || std::isnan(amount))
        return color;
    const QColor rgb = color.toRgb();
    // A component of 0.9 shifted by 0.2 gives 1.1, capped at 1; 0.1 shifted by -0.2 gives -0.1,
    // raised to 0.
    const auto shifted = [amount](double component) {
        const double sum = component + amount;
        // The other bound still holds for the 0...1 components of a colour.
        return float(amount > 0 ? std::min(sum, 1.0) : std::max(sum, 0.0));
    };
    return QColor::fromRgbF(shifted(rgb.redF()), shifted(rgb.greenF()), shifted(rgb.blueF()), rgb.alphaF());
}

QColor lighter(const QColor& color, double amount)
{
    return adjusted(color, amount);
}

QColor darker(const QColor& color, double amount)
{
    return adjusted(color, -amount);
}

} // namespace HV::Color
