/*
 * Computes sizes and rectangles without any shared state. Functions that depend on edges or
 * extents normalize the rectangle first, so a width of -30 counts as 30.
 */
#include "HVCoreUI/Geometry/Geometry.h"

#include "HVCoreUI/Geometry/WholeNumbers.h"

#include <algorithm>
#include <cmath>

namespace HV::Geometry {

namespace {

qreal finiteOrZero(qreal value)
{
    return std::isfinite(value) ? value : 0;
}

} // namespace

bool isZero(const QSizeF& size)
{
    return size.width() == 0 && size.height() == 0;
}

QSizeF square(qreal dimension)
{
    return {dimension, dimension};
}

qreal area(const QSizeF& size)
{
    return size.width() * size.height();
}

QSizeF integral(const QSizeF& size)
{
    return {truncatedWholeNumber(size.width()), truncatedWholeNumber(size.height())};
}

QSizeF fitting(const QSizeF& size, const QSizeF& maximum, bool scalingUp)
{
    // Strictly smaller on both sides: a size that touches the maximum on one side goes on to be
    // scaled, by a factor of 1 if the other side fits.
    if (!scalingUp && size.width() < maximum.width() && size.height() < maximum.height())
        return size;
    // The maximum is narrower in proportion, so width limits: 200 x 100 into 100 x 100 gives 100 x
    // 50.
    if (maximum.width() / maximum.height() < size.width() / size.height())
        return {maximum.width(), finiteOrZero(size.height() * maximum.width() / size.width())};
    // Height limits, or a ratio was NaN, which makes the comparison false. A 0 x 0 size scaled up
    // into 100 x 50 gives 0 x 50.
    return {finiteOrZero(size.width() * maximum.height() / size.height()), maximum.height()};
}

QRectF applyingScale(const QRectF& rect, qreal scale)
{
    return {rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale};
}

QPointF center(const QRectF& rect)
{
    return rect.normalized().center();
}

QRectF topHalf(const QRectF& rect)
{
    const QRectF normal = rect.normalized();
    return {normal.left(), normal.top(), normal.width(), normal.height() * 0.5};
}

QRectF bottomHalf(const QRectF& rect)
{
    const QRectF normal = rect.normalized();
    return {normal.left(), normal.center().y(), normal.width(), normal.height() * 0.5};
}

QRectF centeringRectInSelf(const QRectF& rect, const QRectF& other)
{
    const QRectF normal = rect.normalized();
    // A larger `other` gets a negative offset and sticks out equally on both sides.
    return {normal.left() + (normal.width() - other.width()) * 0.5,
            normal.top() + (normal.height() - other.height()) * 0.5, other.width(), other.height()};
}

qreal maxSize(const QRectF& rect)
{
    const QRectF normal = rect.normalized();
    return std::max(normal.width(), normal.height());
}

qreal minSize(const QRectF& rect)
{
    const QRectF normal = rect.normalized();
    return std::min(normal.width(), normal.height());
}

QRectF rounded(const QRectF& rect)
{
    // Width is rounded by itself, not from the right edge: left 0.5 and width 1.5 become 1 and 2,
    // moving the right edge from 2 to 3.
    const QRectF normal = rect.normalized();
    return {roundedWholeNumber(normal.left()), roundedWholeNumber(normal.top()), roundedWholeNumber(normal.width()),
            roundedWholeNumber(normal.height())};
}

} // namespace HV::Geometry
