/*
 * Works out the whole rectangle after one coordinate has been entered, and holds foreign
 * rectangles to a picture. x and y share one origin check; width and height derive the other side
 * from the ratio, then move or rebuild the rectangle if that side runs out of the picture. clamped
 * tries the visible part first and ends in bounded, which fixes the size before the position.
 * Tests written as !(a > b) also send NaN down the fallback path.
 */
#include "Talvo_4/FileTools/CropFieldChecks.h"

#include <QtGlobal>

#include <cmath>

namespace CropFieldChecks {

namespace {

// Keeps the lower limit from exceeding the upper one: a side of 20 has a minimum of 20, not 30.
double minimumFor(double side)
{
    return qMin(minimumLength, side);
}

// The origin check of one axis: `position` and `length` of the rectangle,
// `limit` the picture's side. Writes the new length where the rectangle is
// narrowed and answers the new position.
double checkedOrigin(double value, double length, double limit, bool freeform, double* newLength)
{
    if (!(value >= 0))
        return 0;
    if (value + length <= limit)
        return value;
    // With limit 1000 and length 400, an entry of 900 stays and the length becomes 100. An entry
    // of 980 would leave less than the minimum, so the rectangle keeps its length and moves back
    // to 600, as it does for any overflow under a ratio.
    if (freeform && value < limit - minimumLength) {
        *newLength = limit - value;
        return value;
    }
    return qMax(0.0, limit - length);
}

} // namespace

QRectF x(double value, const QRectF& crop, std::optional<double> aspectRatio, const QSizeF& size)
{
    double width = crop.width();
    // `width` is preset because checkedOrigin writes it only when it narrows the rectangle.
    const double x = checkedOrigin(value, crop.width(), size.width(), !aspectRatio, &width);
    return {x, crop.y(), width, crop.height()};
}

QRectF y(double value, const QRectF& crop, std::optional<double> aspectRatio, const QSizeF& size)
{
    double height = crop.height();
    const double y = checkedOrigin(value, crop.height(), size.height(), !aspectRatio, &height);
    return {crop.x(), y, crop.width(), height};
}

QRectF width(double value, const QRectF& crop, std::optional<double> aspectRatio, const QSizeF& size)
{
    const double W = size.width(), H = size.height();
    double w = value;
    if (crop.x() + w > W)
        w = W - crop.x();
    // The minimum is taken from the room right of x, so it cannot push the edge out again: at x =
    // 1900 of 1920 it is 20.
    w = qMax(w, minimumFor(W - crop.x()));
    QRectF result(crop.x(), crop.y(), w, crop.height());
    if (!aspectRatio || !(*aspectRatio > 0))
        return result;
    const double ratio = *aspectRatio;
    result.setHeight(w / ratio);
    // moveTop keeps the size. With H = 1080, a height of 360 at y = 900 moves up to 720. If the
    // height reaches H, the rectangle takes the full height instead; its width H * ratio is then
    // no larger than w, so the right edge stays inside.
    if (result.y() + result.height() > H) {
        if (result.height() < H)
            result.moveTop(H - result.height());
        else
            result = QRectF(result.x(), 0, H * ratio, H);
    }
    return result;
}

QRectF height(double value, const QRectF& crop, std::optional<double> aspectRatio, const QSizeF& size)
{
    const double W = size.width(), H = size.height();
    double h = value;
    if (crop.y() + h > H)
        h = H - crop.y();
    h = qMax(h, minimumFor(H - crop.y()));
    QRectF result(crop.x(), crop.y(), crop.width(), h);
    if (!aspectRatio || !(*aspectRatio > 0))
        return result;
    const double ratio = *aspectRatio;
    result.setWidth(h * ratio);
    // The mirror of the case in width: with ratio 2, h = 600 and W = 1000 the width would be 1200,
    // so the result is 1000 by 500 at x = 0.
    if (result.x() + result.width() > W) {
        if (result.width() < W)
            result.moveLeft(W - result.width());
        else
            result = QRectF(0, result.y(), W, W / ratio);
    }
    return result;
}

QRectF bounded(const QRectF& crop, const QSizeF& size)
{
    const double W = size.width(), H = size.height();
    if (!(W > 0) || !(H > 0))
        return {0, 0, qMax(0.0, W), qMax(0.0, H)};
    const auto finite = [](double value) { return std::isfinite(value) ? value : 0.0; };
    QRectF rect(finite(crop.x()), finite(crop.y()), finite(crop.width()), finite(crop.height()));
    // Turns a negative size round: x = 100 with width -40 becomes x = 60 with width 40.
    rect = rect.normalized();
    // The size comes first because the room for the position depends on it. On a picture 1920
    // wide, x = 1900 with width 10 gives width 30, then x = 1890.
    const double width = qBound(minimumFor(W), rect.width(), W);
    const double height = qBound(minimumFor(H), rect.height(), H);
    const double x = qBound(0.0, rect.x(), W - width);
    const double y = qBound(0.0, rect.y(), H - height);
    return {x, y, width, height};
}

QRectF clamped(const QRectF& crop, const QSizeF& size)
{
    const bool finite = std::isfinite(crop.x()) && std::isfinite(crop.y()) && std::isfinite(crop.width())
        && std::isfinite(crop.height());
    if (!finite)
        return bounded(crop, size);
    const QRectF inside = crop.normalized().intersected(QRectF(QPointF(), size));
    // On a picture 1920 wide, x = -100 with width 400 keeps its visible 300. At x = 1910 with
    // width 200 only 10 are visible, so the original is bounded instead and slides to x = 1720 at
    // full width.
    const bool enough = inside.width() >= minimumFor(size.width()) && inside.height() >= minimumFor(size.height());
    return bounded(enough ? inside : crop, size);
}

} // namespace CropFieldChecks
