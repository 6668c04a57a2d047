#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// One of the eight handles of the crop rectangle and the geometry of
// dragging it. Rectangles are in picture pixels, origin top left, y
// downwards; a ratio is width / height. Every step starts again from the
// rectangle the drag began with, so nothing accumulates over a drag. Pure.
class CropCorner final
{
public:
    enum class Kind { topLeft, topRight, bottomLeft, bottomRight, top, bottom, left, right };

    // The smallest width and height a drag leaves (before a ratio reshapes
    // the rectangle).
    static constexpr double minimumLength = 30;

    constexpr CropCorner(Kind kind) : m_kind(kind) {}
    static QList<CropCorner> allCases();

    Kind kind() const { return m_kind; }
    // The handle's place in the rectangle, (0, 0) top left to (1, 1).
    QPointF point() const;
    bool isRound() const; // the four corners; the sides are rounded bars
    // The handle's size in points.
    QSizeF handleSize() const;
    Qt::CursorShape cursor() const;

    // The rectangle after dragging this handle by `translation` (pixels)
    // from `from`, inside `maxSize`, holding `aspectRatio` when set.
    QRectF crop(const QSizeF& translation, const QRectF& from, const QSizeF& maxSize,
                std::optional<double> aspectRatio) const;

    // The rectangle moved by `translation` (pixels), kept inside the
    // picture with its size.
    static QRectF moved(const QRectF& from, const QSizeF& translation, const QSizeF& maxSize);

    bool operator==(const CropCorner&) const = default;

private:
    QRectF extendSide(const QSizeF& translation, const QRectF& from, const QSizeF& maxSize,
                      std::optional<double> aspectRatio) const;
    QRectF extendCorner(const QSizeF& translation, const QRectF& from, const QSizeF& maxSize,
                        std::optional<double> aspectRatio) const;
    static void correctAfterHorizontalDrag(QRectF& rect, double aspect, const QSizeF& maxSize, bool leftSide);
    static void correctAfterVerticalDrag(QRectF& rect, double aspect, const QSizeF& maxSize, bool topSide);

    Kind m_kind;
};
