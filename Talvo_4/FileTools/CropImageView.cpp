/*
 * Draws the picture with rulers, crop rectangle and handles, and turns mouse drags into new crops.
 * Three coordinate systems meet here: picture pixels in the state, points from the picture's
 * top-left corner (pixels times m_scale), and widget points (those plus the corner of
 * m_pictureRect). layoutPicture sets the scale and the picture's place, on which painting, hit
 * testing and dragging all rely. A press records the starting rectangle, each move writes a new
 * one to the state, and the state's cropChanged signal brings the repaint.
 */
#include "Talvo_4/FileTools/CropImageView.h"

#include "Talvo_4/FileTools/CropEditorState.h"

#include "TalvoKit/Values/Resolution.h"

#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// The pixel size is read from m_image because `image` has been moved from; this needs m_image to
// be declared before m_pixelSize.
CropImageView::CropImageView(CropEditorState* state, QImage image, QWidget* parent)
    : QWidget(parent), m_state(state), m_image(std::move(image)), m_pixelSize(m_image.size())
{
    setObjectName(QStringLiteral("CropImageView"));
    setAccessibleName(Localized(QStringLiteral("Crop"), HVBundle::main()));
    // Without tracking, moves arrive only while a button is down, and the handles would not react
    // to hovering.
    setMouseTracking(true);
    // Leaves at least 64 points for the picture between the margins, where the rulers are drawn.
    setMinimumSize(2 * margin + 64, 2 * margin + 64);
    if (state)
        connect(state, &CropEditorState::cropChanged, this, qOverload<>(&QWidget::update));
    if (state)
        connect(state, &CropEditorState::aspectRatioChanged, this, qOverload<>(&QWidget::update));
    layoutPicture();
}

// A null image has size 0 by 0, so this also guards the divisions by the pixel size.
bool CropImageView::hasPicture() const
{
    return m_pixelSize.width() > 0 && m_pixelSize.height() > 0;
}

// Cut off, not rounded: a scale of 0.667 reads 66%.
QString CropImageView::zoomText() const
{
    return QString::number(qint64(std::trunc(m_scale * 100))) + QLatin1Char('%');
}

void CropImageView::layoutPicture()
{
    if (!hasPicture()) {
        m_pictureRect = {};
        return;
    }
    // A widget narrower than its two margins gives 0 here, not a negative size.
    const QSize space(qMax(0, width() - 2 * margin), qMax(0, height() - 2 * margin));
    const Resolution fitted =
        Resolution(m_pixelSize.width(), m_pixelSize.height()).fitting(Resolution(space.width(), space.height()), false);
    // One factor, taken from the width, serves both axes, so the picture, the rectangle and the
    // drag distances agree. A picture of 1920 by 1080 fitted to a width of 960 gets 0.5 and is
    // shown at 960 by 540.
    m_scale = double(fitted.width()) / m_pixelSize.width();
    const QSizeF shown(m_pixelSize.width() * m_scale, m_pixelSize.height() * m_scale);
    m_pictureRect = QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void CropImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPicture();
}

// Relative to the picture's corner, not the widget's: callers either add m_pictureRect.topLeft()
// or translate the painter first.
QRectF CropImageView::cropInPoints() const
{
    if (!m_state)
        return {};
    const QRectF crop = m_state->crop();
    return QRectF(crop.x() * m_scale, crop.y() * m_scale, std::fabs(crop.width() * m_scale),
                  std::fabs(crop.height() * m_scale));
}

// In widget points. For a rectangle at (100, 50) of 200 by 100 points, the bottom-right handle
// lies at (300, 150) from the picture's corner.
QPointF CropImageView::handleCenter(Corner corner) const
{
    const QRectF crop = cropInPoints();
    return m_pictureRect.topLeft()
           + QPointF(crop.x() + corner.point().x() * crop.width(), crop.y() + corner.point().y() * crop.height());
}

QRectF CropImageView::handleRect(Corner corner) const
{
    const QSizeF size = corner.handleSize();
    const QPointF center = handleCenter(corner);
    return {center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(), size.height()};
}

std::optional<CropImageView::Corner> CropImageView::handleAt(const QPointF& position) const
{
    if (!hasPicture() || !m_state)
        return std::nullopt;
    // The nearest handle whose grip (a little larger than the handle) holds
    // the point: on a small rectangle the grips overlap.
    std::optional<Corner> nearest;
    double distance = 0;
    for (const Corner& corner : Corner::allCases()) {
        if (!handleRect(corner).adjusted(-4, -4, 4, 4).contains(position))
            continue;
        const QPointF offset = position - handleCenter(corner);
        // The squared distance orders the handles just as well and needs no root. On a tie the
        // handle that comes first in allCases stays.
        const double length = QPointF::dotProduct(offset, offset);
        if (!nearest || length < distance) {
            nearest = corner;
            distance = length;
        }
    }
    return nearest;
}

// The spacing of the ruler marks in picture pixels: the first multiple of 50 that leaves more than
// 29 points per mark. For 1920 pixels over 600 points, 50 gives 38 marks at 15 points, and 100
// gives 19 marks at 31, so the answer is 100.
qint64 CropImageView::tickDistance(qint64 pixels, double points)
{
    // A side this short would give a count of 0 at once; a spacing of 50 leaves it the single mark
    // at 0.
    if (pixels >= -49 && pixels <= 49)
        return 50;
    qint64 step = 50;
    qint64 count = pixels / 50;
    const qint64 length = std::isfinite(points) ? qint64(std::trunc(points)) : 0;
    // Ends in any case, because the count falls to 0 once the step exceeds the side.
    while (true) {
        if (count != 0 && length / count > 29)
            return step;
        step += 50;
        count = pixels / step;
        if (count == 0)
            return step;
    }
}

// The bands must not overlap, since the half-transparent fill would be darker where two meet. Top
// and bottom therefore span the full width, left and right only the height of `r`. For (10, 20)
// with size 50 by 40 in 100 by 100 they cover 2000, 4000, 400 and 1600, which is everything but
// the rectangle's 2000.
QList<QRectF> CropImageView::maskBands(const QRectF& r, const QSizeF& s)
{
    QList<QRectF> bands;
    if (r.top() > 0)
        bands.append(QRectF(0, 0, s.width(), r.top()));
    if (r.bottom() < s.height())
        bands.append(QRectF(0, r.bottom(), s.width(), s.height() - r.bottom()));
    if (r.left() > 0)
        bands.append(QRectF(0, r.top(), r.left(), r.height()));
    if (r.right() < s.width())
        bands.append(QRectF(r.right(), r.top(), s.width() - r.right(), r.height()));
    return bands;
}

void CropImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    // Ends the painting here, since the rest relies on a layout that exists only with a picture.
    if (!hasPicture()) {
        const QImage warning = HV::symbolImage(QStringLiteral("photo.trianglebadge.exclamationmark"),
                                               QColor(Qt::white), 128, devicePixelRatioF());
        const QRectF target(QPointF((width() - 128) / 2.0, (height() - 128) / 2.0), QSizeF(128, 128));
        painter.drawImage(target, warning);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture goes first, so that the mask, grid and handles lie over it.
    painter.drawImage(m_pictureRect, m_image);
    paintRulers(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    paintRectangle(painter);

    // The zoom factor at the top left.
    QColor label(Qt::white);
    label.setAlphaF(0.7f);
    const QImage glass = HV::symbolImage(QStringLiteral("magnifyingglass"), label, 14, devicePixelRatioF());
    painter.drawImage(QRectF(8, 8, 14, 14), glass);
    painter.setPen(label);
    painter.drawText(QRectF(26, 8, 80, 14), Qt::AlignLeft | Qt::AlignVCenter, zoomText());
}

void CropImageView::paintRulers(QPainter& painter) const
{
    QColor color(Qt::white);
    color.setAlphaF(0.3f);
    // Keeps the smaller font, the pen and the shifted origin from reaching the painting that
    // follows.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here negative coordinates fall in the margins above and left of the picture.
    painter.translate(m_pictureRect.topLeft());
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    const qint64 dx = tickDistance(m_pixelSize.width(), m_pictureRect.width());
    // Marks count picture pixels and are placed by scale: at 0.5, the mark for 100 stands 50
    // points in. The spacing is at least 50, so the loop advances.
    for (qint64 t = 0; t < m_pixelSize.width(); t += dx) {
        const double x = m_scale * double(t);
        painter.fillRect(QRectF(x - 0.25, -10, 0.5, 10), color);
        const QString number = QString::number(t);
        const QSizeF size(metrics.horizontalAdvance(number), metrics.height());
        painter.drawText(QRectF(x - size.width() / 2, -15 - size.height() / 2 - 4, size.width(), size.height()),
                         Qt::AlignCenter, number);
    }
    const qint64 dy = tickDistance(m_pixelSize.height(), m_pictureRect.height());
    for (qint64 t = 0; t < m_pixelSize.height(); t += dy) {
        const double y = m_scale * double(t);
        painter.fillRect(QRectF(-10, y - 0.25, 10, 0.5), color);
        const QString number = QString::number(t);
        const QSizeF size(metrics.horizontalAdvance(number), metrics.height());
        // Each number is turned about its own centre to read upwards; without the inner save and
        // restore the turns would add up from mark to mark.
        painter.save();
        painter.translate(-15 - 4, y);
        painter.rotate(-90);
        painter.drawText(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), Qt::AlignCenter,
                         number);
        painter.restore();
    }
    painter.restore();
}

void CropImageView::paintRectangle(QPainter& painter) const
{
    if (!m_state)
        return;
    const QRectF crop = cropInPoints();
    painter.save();
    painter.translate(m_pictureRect.topLeft());
    // Both arguments are relative to the picture's corner, matching the translated painter.
    for (const QRectF& band : maskBands(crop, m_pictureRect.size()))
        painter.fillRect(band, QColor::fromRgbF(0, 0, 0, 0.5f));

    // The thirds.
    QColor grid(Qt::white);
    grid.setAlphaF(0.3f);
    painter.setPen(QPen(grid, 0.5));
    for (const double third : {1.0 / 3, 2.0 / 3}) {
        const double x = crop.left() + crop.width() * third;
        painter.drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
        const double y = crop.top() + crop.height() * third;
        painter.drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
    }

    // The dashed border, inside the rectangle.
    QPen border(QColor(Qt::gray), 1);
    border.setDashPattern({5, 5});
    border.setMiterLimit(10);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path, so moving the path in by 0.5 keeps the whole stroke
    // within the rectangle.
    painter.drawRect(crop.adjusted(0.5, 0.5, -0.5, -0.5));

    // The badge of a held ratio, below the picture's bottom-left corner.
    if (m_state->aspectRatio()) {
        const QString title = Localized(QStringLiteral("Aspect Ratio Locked"), HVBundle::main());
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // Measured from the picture's top, which places the badge in the margin below it.
        const double bottom = m_pictureRect.height() + 24;
        const QImage lock = HV::symbolImage(QStringLiteral("lock"), QColor(Qt::white), 14, devicePixelRatioF());
        painter.drawImage(QRectF(0, bottom - 16, 14, 14), lock);
        painter.setPen(QColor(Qt::white));
        painter.drawText(QRectF(20, bottom - metrics.height() - 1, metrics.horizontalAdvance(title) + 2, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, title);
    }
    // Has to come before the handles, because handleRect already answers in widget points.
    painter.restore();

    // The handles, the hovered one fully opaque.
    const QColor accent = HV::Appearance::accentColor(palette());
    painter.setPen(Qt::NoPen);
    for (const Corner& corner : Corner::allCases()) {
        QColor color = accent;
        // With nothing hovered the comparison is false for every handle. Moves during a drag leave
        // m_hovered alone, so they do not shift the highlight.
        color.setAlphaF(m_hovered == corner ? 1.0f : 0.5f);
        painter.setBrush(color);
        const QRectF handle = handleRect(corner);
        if (corner.isRound())
            painter.drawEllipse(handle);
        else
            painter.drawRoundedRect(handle, 3, 3);
    }
}

void CropImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !hasPicture() || !m_state || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF position = event->position();
    // Handles are asked first: they are centred on the rectangle's edge, so part of each lies
    // outside it and part would otherwise count as the inside.
    const std::optional<Corner> handle = handleAt(position);
    const QRectF crop = cropInPoints().translated(m_pictureRect.topLeft());
    if (!handle && !crop.contains(position)) {
        QWidget::mousePressEvent(event);
        return;
    }
    // No handle means the whole rectangle is moved. `start` is in widget points, the rectangle in
    // picture pixels.
    m_drag = Drag{handle, position, m_state->crop()};
    event->accept();
}

void CropImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    if (!m_drag) {
        const std::optional<Corner> hovered = handleAt(position);
        if (hovered != m_hovered) {
            m_hovered = hovered;
            update();
        }
        if (hovered)
            setCursor(hovered->cursor());
        else
            unsetCursor();
        return;
    }
    // The distance is divided by the scale below, so a scale of 0 must not get through.
    if (!m_state || !(m_scale > 0))
        return;
    // The whole way since the press, not since the last event: at scale 0.5, 30 points to the
    // right are 60 pixels.
    const QPointF moved = (position - m_drag->start) / m_scale;
    const QSizeF translation(moved.x(), moved.y());
    const QSizeF size(m_pixelSize);
    // The ratio is read on each move, so a change takes effect within a running drag. Moving the
    // whole rectangle needs no ratio, as its size stays.
    if (m_drag->handle)
        m_state->setCrop(m_drag->handle->crop(translation, m_drag->origin, size, m_state->aspectRatio()));
    else
        m_state->setCrop(Corner::moved(m_drag->origin, translation, size));
    event->accept();
}

void CropImageView::mouseReleaseEvent(QMouseEvent* event)
{
    // Nothing is left to write, since the last move already put the rectangle in the state.
    // Releasing another button does not end the drag.
    if (m_drag && event->button() == Qt::LeftButton) {
        m_drag.reset();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CropImageView::leaveEvent(QEvent* event)
{
    // No further moves arrive once the pointer has left, so the highlight would otherwise stay.
    if (m_hovered) {
        m_hovered.reset();
        update();
    }
    QWidget::leaveEvent(event);
}
