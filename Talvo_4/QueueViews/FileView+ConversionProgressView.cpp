/*
 * Fills the finished share of a capsule with a half-transparent accent colour. Each paint passes
 * the stored progress and the widget's current size to path, which has geometry divide the filled
 * width into a left cap, a middle and at times a right cap, and joins them into one outline.
 */
#include "Talvo_4/QueueViews/FileView+ConversionProgressView.h"

#include "HVCoreUI/Environment/Appearance.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// At 100 by 20, progress 0.5 fills 50: the left cap takes 10 and the middle runs from 10 to 50
// with a flat end. At 0.95 the body is 85, above 80, so the middle stops at 85 and the right cap
// covers 85 to 95.
FileViewConversionProgressView::Geometry FileViewConversionProgressView::geometry(double progress, double width,
                                                                                   double height)
{
    // Tested before the clamp, which would let NaN through; infinity also counts as 0.
    if (!std::isfinite(progress))
        progress = 0;
    progress = std::clamp(progress, 0.0, 1.0);
    Geometry result;
    const double radius = height / 2;
    // Not narrower than the height, so progress 0 still shows a piece as wide as the bar is high.
    result.filled = std::max(progress * width, height);
    result.leftEnd = QRectF(0, 0, radius, height);
    if (radius < result.filled) {
        const double body = result.filled - radius;
        const bool reachesRoundedEnd = body > width - height;
        result.middle = QRectF(radius, 0, reachesRoundedEnd ? body - radius : body, height);
        if (reachesRoundedEnd)
            result.rightEnd = QRectF(result.filled - radius, 0, radius, height);
    }
    return result;
}

QPainterPath FileViewConversionProgressView::halfCircle(const QRectF& rect, bool clockwise)
{
    const double height = rect.height();
    const double radius = height / 2;
    // The centre lies on the flat side: one radius in from the left for the left cap, on the
    // rectangle's left edge for the right one.
    const QPointF center(rect.left() + (clockwise ? radius : 0), rect.top() + radius);
    const QRectF circle(center.x() - radius, center.y() - radius, height, height);
    QPainterPath path;
    // From straight up to straight down, through the leftmost point
    // (clockwise) or the rightmost one; Qt counts angles counter-clockwise
    // on screen.
    path.moveTo(center.x(), center.y() - radius);
    path.arcTo(circle, 90, clockwise ? 180 : -180);
    path.closeSubpath();
    return path;
}

QPainterPath FileViewConversionProgressView::path(double progress, double width, double height)
{
    const Geometry pieces = geometry(progress, width, height);
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    outline.addPath(halfCircle(QRectF(0, 0, pieces.filled, height), true));
    if (!pieces.middle.isEmpty())
        outline.addRect(pieces.middle);
    if (pieces.rightEnd)
        outline.addPath(halfCircle(*pieces.rightEnd, false));
    // Merges the touching pieces, so no inner edges remain to show as seams when antialiased.
    return outline.simplified();
}

FileViewConversionProgressView::FileViewConversionProgressView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FileViewConversionProgressView::setProgress(double progress)
{
    // NaN differs from itself, so passing it repaints each time.
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void FileViewConversionProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = HV::Appearance::accentColor(palette());
    color.setAlphaF(0.5);
    painter.fillPath(path(m_progress, width(), height()), color);
}
