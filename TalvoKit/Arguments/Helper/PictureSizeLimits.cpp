/*
 * Computes downscale factors from a byte budget or from side and pixel limits, and applies them
 * through scaled(), which rounds down so that rounding does not push a size back over its limit.
 */
#include "TalvoKit/Arguments/Helper/PictureSizeLimits.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace PictureSizeLimits {

double budgetScale(qint64 width, qint64 height, int bands, int bytesPerSample)
{
    // Multiplied as doubles, so that large sides cannot overflow an integer.
    const double bytes = double(std::max<qint64>(width, 1)) * double(std::max<qint64>(height, 1))
                         * double(std::max(bands, 1)) * double(std::max(bytesPerSample, 1));
    if (bytes <= double(sampleBytesBudget))
        return 1.0;
    // A little below the root, so that whole pixels stay within the budget.
    return std::sqrt(double(sampleBytesBudget) / bytes) * 0.999;
}

QSize scaled(qint64 width, qint64 height, double factor)
{
    const auto side = [factor](qint64 length) {
        return int(std::clamp(std::floor(double(length) * factor), 1.0, double(INT_MAX)));
    };
    return {side(width), side(height)};
}

QSize withinBudget(qint64 width, qint64 height, int bands, int bytesPerSample)
{
    return scaled(width, height, budgetScale(width, height, bands, bytesPerSample));
}

QSize heifFitted(int width, int height)
{
    const int longest = std::max(width, height);
    double factor = longest > heifSide ? double(heifSide) / longest : 1.0;
    // Counts the pixels left after the side limit, with the factor squared because it shrinks both
    // sides. 20000 x 10000 first becomes 16384 x 8192, still too many pixels, and ends as 7094 x
    // 3547.
    const double pixels = double(width) * height * factor * factor;
    if (pixels > double(heifPixels))
        factor *= std::sqrt(double(heifPixels) / pixels);
    return factor < 1.0 ? scaled(width, height, factor) : QSize(width, height);
}

} // namespace PictureSizeLimits
