/*
 * Computes the crop rectangle that results from dragging one of eight handles or the whole
 * rectangle. crop() sends the four corners to extendCorner() and the four sides to extendSide().
 * Both first limit the drag to the picture and the minimum length, and then fit the result to a
 * ratio if one is given. Nothing is kept between calls: the translation is added to the rectangle
 * passed in, so the two must belong to the same starting point.
 */
#include "Talvo_4/FileTools/CropCorner.h"

QList<CropCorner> CropCorner::allCases()
{
    return {Kind::topLeft, Kind::topRight, Kind::bottomLeft, Kind::bottomRight,
            Kind::top,     Kind::bottom,   Kind::left,       Kind::right};
}

// Positions are fractions of the rectangle, with y growing downwards: on a 200 x 100 crop, right
// lies at (200, 50) from its top left.
QPointF CropCorner::point() const
{
    switch (m_kind) {
    case Kind::topLeft: return {0, 0};
    case Kind::topRight: return {1, 0};
    case Kind::bottomLeft: return {0, 1};
    case Kind::bottomRight: return {1, 1};
    case Kind::top: return {0.5, 0};
    case Kind::bottom: return {0.5, 1};
    case Kind::left: return {0, 0.5};
    case Kind::right: return {1, 0.5};
    }
    return {};
}

// Besides the handle's look this decides the drag arithmetic in crop(), so it must stay true for
// exactly the corners.
bool CropCorner::isRound() const
{
    return m_kind == Kind::topLeft || m_kind == Kind::topRight || m_kind == Kind::bottomLeft
           || m_kind == Kind::bottomRight;
}

// Side handles are long in the direction of the edge they sit on: 12 x 6 on top and bottom, 6 x 12
// on left and right.
QSizeF CropCorner::handleSize() const
{
    if (isRound())
        return {12, 12};
    if (m_kind == Kind::top || m_kind == Kind::bottom)
        return {12, 6};
    return {6, 12};
}

Qt::CursorShape CropCorner::cursor() const
{
    switch (m_kind) {
    case Kind::topLeft:
    case Kind::bottomRight:
        return Qt::SizeFDiagCursor;
    case Kind::topRight:
    case Kind::bottomLeft:
        return Qt::SizeBDiagCursor;
    case Kind::top:
    case Kind::bottom:
        return Qt::SizeVerCursor;
    case Kind::left:
    case Kind::right:
        return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

QRectF CropCorner::crop(const QSizeF& translation, const QRectF& from, const QSizeF& maxSize,
                        std::optional<double> aspectRatio) const
{
    if (isRound())
        return extendCorner(translation, from, maxSize, aspectRatio);
    return extendSide(translation, from, maxSize, aspectRatio);
}

// Shifts without resizing, so a drag past an edge stops there: x 100, width 300, moved by 250 in a
// picture 500 wide ends at x 200. Expects a rectangle that fits in maxSize.
QRectF CropCorner::moved(const QRectF& from, const QSizeF& translation, const QSizeF& maxSize)
{
    double x = from.x() + translation.width();
    double y = from.y() + translation.height();
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (x + from.width() > maxSize.width())
        x = maxSize.width() - from.width();
    if (y + from.height() > maxSize.height())
        y = maxSize.height() - from.height();
    return {x, y, from.width(), from.height()};
}

QRectF CropCorner::extendSide(const QSizeF& translation, const QRectF& r, const QSizeF& maxSize,
                              std::optional<double> aspectRatio) const
{
    QRectF result = r;
    switch (m_kind) {
    case Kind::top: {
        // Moving the top edge changes y and height by opposite amounts, so the bottom edge stays
        // put: y 50, height 200 and a drag of -80 are limited to -50, giving y 0 and height 250.
        double dy = translation.height();
        if (r.y() + dy < 0)
            dy = -r.y();
        if (r.height() - dy < minimumLength)
            dy = r.height() - minimumLength;
        result = QRectF(r.x(), r.y() + dy, r.width(), r.height() - dy);
        break;
    }
    case Kind::bottom: {
        double dy = translation.height();
        if (r.y() + r.height() + dy > maxSize.height())
            dy = maxSize.height() - (r.y() + r.height());
        // The top edge is fixed here, so the minimum can be applied to the height alone.
        result = QRectF(r.x(), r.y(), r.width(), qMax(r.height() + dy, minimumLength));
        break;
    }
    case Kind::left: {
        double dx = translation.width();
        if (r.x() + dx < 0)
            dx = -r.x();
        if (r.width() - dx < minimumLength)
            dx = r.width() - minimumLength;
        result = QRectF(r.x() + dx, r.y(), r.width() - dx, r.height());
        break;
    }
    case Kind::right: {
        double dx = translation.width();
        if (r.x() + r.width() + dx > maxSize.width())
            dx = maxSize.width() - (r.x() + r.width());
        result = QRectF(r.x(), r.y(), qMax(r.width() + dx, minimumLength), r.height());
        break;
    }
    default:
        return r;
    }
    // Zero, negative and NaN ratios fail this test and leave the drag free. Otherwise the dragged
    // dimension leads and the other one follows.
    if (aspectRatio && *aspectRatio > 0) {
        if (m_kind == Kind::top || m_kind == Kind::bottom)
            correctAfterVerticalDrag(result, *aspectRatio, maxSize, m_kind == Kind::top);
        else
            correctAfterHorizontalDrag(result, *aspectRatio, maxSize, m_kind == Kind::left);
    }
    return result;
}

// Keeps the new width and grows or shrinks the height evenly about the old middle, then slides it
// back inside the picture. For (0, 100, 400, 200) at ratio 1 in a picture 1000 high, the height
// becomes 400 and y 0.
void CropCorner::correctAfterHorizontalDrag(QRectF& rect, double aspect, const QSizeF& maxSize, bool leftSide)
{
    const double height = rect.width() / aspect;
    if (height <= maxSize.height()) {
        double y = rect.y() - (height - rect.height()) / 2;
        if (y < 0)
            y = 0;
        else if (y + height > maxSize.height())
            y = maxSize.height() - height;
        rect = QRectF(rect.x(), y, rect.width(), height);
        return;
    }
    // The height does not fit, so the picture's full height sets the width instead. After a left
    // drag the right edge must hold still: x 0 and width 400 cut to 300 gives x 100.
    const double width = aspect * maxSize.height();
    const double x = leftSide ? rect.x() + (rect.width() - width) : rect.x();
    rect = QRectF(x, 0, width, maxSize.height());
}

// The same fit with the axes swapped: the height leads and the width spreads about the middle.
// (300, 0, 100, 200) at ratio 2 in a picture 800 wide becomes x 150, width 400.
void CropCorner::correctAfterVerticalDrag(QRectF& rect, double aspect, const QSizeF& maxSize, bool topSide)
{
    const double width = aspect * rect.height();
    if (width <= maxSize.width()) {
        double x = rect.x() - (width - rect.width()) / 2;
        if (x < 0)
            x = 0;
        else if (x + width > maxSize.width())
            x = maxSize.width() - width;
        rect = QRectF(x, rect.y(), width, rect.height());
        return;
    }
    const double height = maxSize.width() / aspect;
    // After a top drag the bottom edge is the fixed one, so the height lost is added to y.
    const double y = topSide ? rect.y() + (rect.height() - height) : rect.y();
    rect = QRectF(0, y, maxSize.width(), height);
}

QRectF CropCorner::extendCorner(const QSizeF& translation, const QRectF& r, const QSizeF& maxSize,
                                std::optional<double> aspectRatio) const
{
    const bool movesLeft = m_kind == Kind::topLeft || m_kind == Kind::bottomLeft;
    const bool movesTop = m_kind == Kind::topLeft || m_kind == Kind::topRight;
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    double dx = translation.width();
    double dy = translation.height();
    // Inside the picture, each moving edge on its own.
    if (movesLeft) {
        if (x + dx < 0)
            dx = -x;
    } else if (x + w + dx > maxSize.width()) {
        dx = maxSize.width() - (x + w);
    }
    if (movesTop) {
        if (y + dy < 0)
            dy = -y;
    } else if (y + h + dy > maxSize.height()) {
        dy = maxSize.height() - (y + h);
    }
    // At least the minimum in each direction.
    if (movesLeft) {
        // For a rectangle that starts inside the picture and is no smaller than the minimum, this
        // cannot undo the limit above: that one only stops growth, this one only shrinking.
        if (w - dx < minimumLength)
            dx = w - minimumLength;
    } else if (w + dx < minimumLength) {
        dx = minimumLength - w;
    }
    if (movesTop) {
        if (h - dy < minimumLength)
            dy = h - minimumLength;
    } else if (h + dy < minimumLength) {
        dy = minimumLength - h;
    }
    // A moving left or top edge shifts the origin and takes the drag off the length; a moving
    // right or bottom edge only adds to the length.
    const double x1 = movesLeft ? x + dx : x;
    const double w1 = movesLeft ? w - dx : w + dx;
    const double y1 = movesTop ? y + dy : y;
    const double h1 = movesTop ? h - dy : h + dy;
    if (!aspectRatio || !(*aspectRatio > 0))
        return {x1, y1, w1, h1};
    const double ratio = *aspectRatio;
    // With a ratio, each corner holds the opposite corner still. For all but bottomRight the width
    // alone leads, and the vertical drag has no effect on the result.
    switch (m_kind) {
    case Kind::topLeft: {
        double height = w1 / ratio;
        double width = w1;
        // y1 + h1 is the fixed bottom edge, and so the most height there is above it. (100, 100,
        // 200, 100) at ratio 1 dragged by -50 in x asks for 250, gets 200 and becomes (100, 0,
        // 200, 200).
        if (height > y1 + h1) {
            height = y1 + h1;
            width = height * ratio;
        }
        return {x1 + (w1 - width), y1 + (h1 - height), width, height};
    }
    case Kind::topRight: {
        double height = w1 / ratio;
        if (height > y1 + h1)
            height = y1 + h1;
        return {x1, y1 + (h1 - height), height * ratio, height};
    }
    case Kind::bottomLeft: {
        double height = w1 / ratio;
        double width = w1;
        // The top edge is fixed, so the room is what lies below y1; a width cut to match is taken
        // from the left, keeping the right edge.
        if (y1 + height > maxSize.height()) {
            height = maxSize.height() - y1;
            width = height * ratio;
        }
        return {x1 + (w1 - width), y1, width, height};
    }
    case Kind::bottomRight: {
        // The larger drag, as limited above, leads; a tie goes to the height. (0, 0, 200, 100) at
        // ratio 2 with ample room becomes 300 x 150 for a drag of (100, 20), and 400 x 200 for
        // (20, 100).
        if (dy < dx) {
            double height = w1 / ratio;
            if (y1 + height > maxSize.height())
                height = maxSize.height() - y1;
            return {x1, y1, height * ratio, height};
        }
        double width = h1 * ratio;
        if (x1 + width > maxSize.width())
            width = maxSize.width() - x1;
        return {x1, y1, width, width / ratio};
    }
    default:
        return {x1, y1, w1, h1};
    }
}
