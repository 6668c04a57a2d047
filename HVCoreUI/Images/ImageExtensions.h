#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Operations on bitmap images (QImage). An image's size is its device-
// independent size (pixels divided by its pixel ratio). They run on the
// caller's thread and draw with the painter they are given.
namespace HV::Image {

// The image decoded from encoded data; none when the data is no image.
std::optional<QImage> fromData(const QByteArray& data);

// The image reduced to one bitmap of exactly `size` (whole pixels, one per
// point): none when both sides are zero (or the size is not finite or not
// positive); the image itself when it already fits on both sides;
// otherwise a new transparent image of that size with the image drawn into
// it scaled by the side that limits and centred, so nothing is clipped.
std::optional<QImage> withSingleRepresentation(const QImage& image, const QSizeF& size);

// A copy in which the colour replaces the image's colours where it is
// opaque, keeping its transparency (source-atop).
QImage applyingTint(const QImage& image, const QColor& color);

// The average colour: the image reduced into 1 × 1 (as above, so for an
// image that is not square the transparent room beside it counts too);
// fully transparent for an empty image.
QColor averageColor(const QImage& image);

// A grey copy of the same size that keeps the image's opacity; none for a
// null image.
std::optional<QImage> blackAndWhiteImage(const QImage& image);

// Draws the part `source` of the image (the whole image when empty) at the
// point, at the image's own size, with the composition mode and opacity.
void draw(QPainter& painter, const QImage& image, const QPointF& point, const QRectF& source,
          QPainter::CompositionMode mode, qreal fraction);

// A new image of the source's pixel size with the source drawn into it:
// as a bitmap of 8-bit samples with alpha when the source has any, else
// without; or, without asBitmap, in the premultiplied form painters use.
// None for a null source.
std::optional<QImage> redrawn(const QImage& source, bool asBitmap);

// Fills the rectangle with copies of the image, row by row from its top
// left corner; the last column and row show the top left part of the image,
// cut at the rectangle's edges. Only tiles that can show are drawn; returns
// how many were.
int tile(QPainter& painter, const QImage& image, const QRectF& rect);

// Draws the image scaled to fit the rectangle and centred in it, with the
// opacity.
void drawCentered(QPainter& painter, const QImage& image, const QRectF& rect, qreal fraction);

// The image's size fitted into `maximumSize`: unchanged when it is smaller
// on both sides, else scaled to touch the maximum on the side that limits.
QSizeF proportionallyScaledSize(const QImage& image, const QSizeF& maximumSize);

} // namespace HV::Image
