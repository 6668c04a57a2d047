/*
 * Does the arithmetic on frame sizes: fitting into a box, rounding to multiples, scaling, and
 * conversion to and from the coded form. Sides are signed 64-bit integers, and
 * resolutionWithoutLimits() uses the largest of them, so the conversions and products here must
 * cope with the ends of the range. Each operation returns a new value and leaves its operands
 * alone.
 */
#include "TalvoKit/Values/Resolution.h"

#include "TalvoKit/Values/ValueConversions.h"

#include <cmath>

using namespace TalvoKit::Internal;

namespace {

qint64 flooredOrZero(double value)
{
    const double floored = std::floor(value);
    // The upper bound is 2^63 itself and is excluded, because the largest qint64, 2^63 - 1, has no
    // exact double. Casting a double outside the range would be undefined behaviour.
    if (!std::isfinite(floored) || floored < -9223372036854775808.0 || floored >= 9223372036854775808.0)
        return 0;
    return qint64(floored);
}

qint64 saturatedProduct(qint64 left, qint64 right)
{
    qint64 product = 0;
    // An overflow needs two factors other than 0, so their signs alone tell which end of the range
    // was passed.
    if (__builtin_mul_overflow(left, right, &product))
        return (left < 0) != (right < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return product;
}

qint64 roundedDown(qint64 value, qint64 multiple)
{
    if (multiple <= 1)
        return value;
    // The two forms differ below zero: the mask takes -3 down to -4, while the remainder takes -3
    // with a multiple of 4 up to 0.
    if (multiple == 2)
        return value & ~qint64(1);
    return value - value % multiple;
}

bool isIntegral(double value)
{
    return std::isfinite(value) && std::trunc(value) == value;
}

} // namespace

Resolution Resolution::fromSize(const QSizeF& size)
{
    return {flooredOrZero(size.width()), flooredOrZero(size.height())};
}

Resolution Resolution::fitting(const Resolution& box, bool scalesUp) const
{
    if (!scalesUp && fits(box))
        return *this;
    // Must come before the ratios, which divide by the heights.
    if (box.m_width == 0 || box.m_height == 0)
        return *this;
    // A source without area has no aspect to keep.
    if (m_width == 0 || m_height == 0)
        return *this;
    const double boxRatio = double(box.m_width) / double(box.m_height);
    const double sourceRatio = double(m_width) / double(m_height);
    // The relatively wider source is bound by the box's width: 4000 by 2000 into 1000 by 1000 has
    // the ratio 2 against 1, so the height is 1000 / 4000 * 2000 = 500. Otherwise the height
    // binds, and 1000 by 4000 gives 250 by 1000.
    if (sourceRatio > boxRatio) {
        const double height = double(box.m_width) / double(m_width) * double(m_height);
        return {box.m_width, flooredInteger(height)};
    }
    const double width = double(box.m_height) / double(m_height) * double(m_width);
    return {flooredInteger(width), box.m_height};
}

Resolution Resolution::ensuringDimensions(qint64 multiple) const
{
    return {roundedDown(m_width, multiple), roundedDown(m_height, multiple)};
}

Resolution Resolution::operator*(double factor) const
{
    return {truncatedInteger(double(m_width) * factor), truncatedInteger(double(m_height) * factor)};
}

Resolution Resolution::operator*(qint64 factor) const
{
    return {saturatedProduct(m_width, factor), saturatedProduct(m_height, factor)};
}

bool operator==(const Resolution& resolution, const QSizeF& size)
{
    return isIntegral(size.width()) && isIntegral(size.height()) && double(resolution.width()) == size.width()
        && double(resolution.height()) == size.height();
}

QVariantMap Resolution::encoded() const
{
    return {{QStringLiteral("height"), m_height}, {QStringLiteral("width"), m_width}};
}

Resolution Resolution::decoded(const QVariantMap& container)
{
    // Height is read first, so when both keys are missing the error is about the height.
    const qint64 height = decodedInteger(container, QStringLiteral("height"));
    const qint64 width = decodedInteger(container, QStringLiteral("width"));
    return {width, height};
}
