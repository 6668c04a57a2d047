#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

// What an entry in one of the crop's coordinate fields ("X", "Y", "Width",
// "Height") makes of the rectangle: the whole rectangle after the entry,
// kept inside the picture of `size` and, with a ratio (width / height),
// holding it. An entry may change other values too (X near the right edge
// narrows a freeform rectangle). Width and height never go below 30 pixels
// (or the picture's side, when that is smaller). Pure.
namespace CropFieldChecks {

constexpr double minimumLength = 30;

QRectF x(double value, const QRectF& crop, std::optional<double> aspectRatio, const QSizeF& size);
QRectF y(double value, const QRectF& crop, std::optional<double> aspectRatio, const QSizeF& size);
QRectF width(double value, const QRectF& crop, std::optional<double> aspectRatio, const QSizeF& size);
QRectF height(double value, const QRectF& crop, std::optional<double> aspectRatio, const QSizeF& size);

// The rectangle as it may be stored: inside the picture, at least the
// minimum (or the picture's side) in each direction, its position moved
// where it has to be. A picture with a zero side gives the whole picture.
QRectF bounded(const QRectF& crop, const QSizeF& size);
// A rectangle from elsewhere (a saved crop, one made on another picture)
// held to the picture: the part of it that lies inside, or, when too little
// of it does, the rectangle bounded as above.
QRectF clamped(const QRectF& crop, const QSizeF& size);

} // namespace CropFieldChecks
