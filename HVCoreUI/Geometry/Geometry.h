#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Small pure functions on Qt's geometry values. A rectangle's width, height,
// edges and middle are those of its normalized form (never a negative
// extent) unless a function says it uses the raw origin or size. Qt's own
// operators already scale, add and subtract sizes and points
// (QSizeF * k, QSizeF / k, +, -, QPointF * k, QPointF + QPointF, and their
// compound forms), so they are not repeated here.
//
// Coordinates are Qt's: y grows downwards, so the top half of a rectangle
// is the half with the smaller y.
namespace HV::Geometry {

// True when width and height are both exactly zero (unlike
// QSizeF::isEmpty(), which is true when either side is zero or less).
bool isZero(const QSizeF& size);
// The square size (dimension, dimension).
QSizeF square(qreal dimension);
qreal area(const QSizeF& size);
// Each side rounded toward zero to a whole number; NaN gives 0, values
// beyond a 64-bit integer its bound.
QSizeF integral(const QSizeF& size);
// The size fitted into `maximum`, keeping its proportions: without
// scalingUp a size smaller on both sides (strictly) stays as it is;
// otherwise it is scaled to touch the maximum on the side that limits.
// A side that cannot be computed (a zero size scaled up) gives 0.
QSizeF fitting(const QSizeF& size, const QSizeF& maximum, bool scalingUp);

// Origin and size multiplied by the factor (the raw rectangle).
QRectF applyingScale(const QRectF& rect, qreal scale);
QPointF center(const QRectF& rect);
// The upper and the lower half, at full width.
QRectF topHalf(const QRectF& rect);
QRectF bottomHalf(const QRectF& rect);
// `other`, with its own raw size, moved into the middle of `rect`
// (whatever its own origin).
QRectF centeringRectInSelf(const QRectF& rect, const QRectF& other);
// The larger and the smaller of width and height.
qreal maxSize(const QRectF& rect);
qreal minSize(const QRectF& rect);
// Minimum x and y, width and height each rounded to the nearest whole
// number, halves away from zero (NaN gives 0).
QRectF rounded(const QRectF& rect);

} // namespace HV::Geometry
