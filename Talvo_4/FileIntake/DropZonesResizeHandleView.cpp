/*
 * Draws the corner grip and turns a left-button drag on it into a new size for the top-level
 * window. The press records the starting size, each move adds to a running translation, and the
 * size is computed afresh from those two. Positions are global, because the handle itself travels
 * with the corner while the window is being resized.
 */
#include "Talvo_4/FileIntake/DropZonesResizeHandleView.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

DropZonesResizeHandleView::DropZonesResizeHandleView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DropZonesResizeHandle"));
    setFixedSize(handleSize, handleSize);
    setCursor(Qt::SizeFDiagCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(Localized(QStringLiteral("Resize"), HVBundle::main()));
}

void DropZonesResizeHandleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    // The ring's centre is the handle's top-left corner, so that the quarter
    // that shows bulges towards the panel's corner.
    const qreal scale = m_isInside ? 1.1 : 1.0;
    // The radius is 11, or 12.1 under the pointer. The pen is 4 wide and centred on it, so the
    // plain ring covers distances from 9 to 13 from the corner.
    const qreal radius = (handleSize / 2.0) * scale;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, m_isInside ? 1.0f : 0.6f), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
}

void DropZonesResizeHandleView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_isInside = true;
    update();
}

void DropZonesResizeHandleView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_isInside = false;
    update();
}

void DropZonesResizeHandleView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    m_isResizing = true;
    m_originalSize = window()->size();
    m_lastPosition = event->globalPosition().toPoint();
    m_translation = QSize(0, 0);
    event->accept();
}

void DropZonesResizeHandleView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isResizing) {
        event->ignore();
        return;
    }
    const QPoint position = event->globalPosition().toPoint();
    m_translation += QSize(position.x() - m_lastPosition.x(), position.y() - m_lastPosition.y());
    m_lastPosition = position;
    QWidget* panel = window();
    const QSize minimum = panel->minimumSize();
    // The translation itself is not clamped. From a width of 480 with a minimum of 200, dragging
    // 300 left gives 180, shown as 200; coming back 50 gives 230. So the edge stays with the
    // pointer once it is past the minimum again.
    const int width = qMax(m_originalSize.width() + m_translation.width(), minimum.width());
    const int height = qMax(m_originalSize.height() + m_translation.height(), minimum.height());
    const QRect frame = panel->geometry();
    // The position is passed on unchanged, which holds the top-left corner still.
    panel->setGeometry(frame.x(), frame.y(), width, height);
    event->accept();
}

void DropZonesResizeHandleView::mouseReleaseEvent(QMouseEvent* event)
{
    m_isResizing = false;
    event->accept();
}
