/*
 * Paints a tinted rounded background behind whatever layout its owner places in it, and turns a
 * left release inside it into `clicked`.
 */
#include "HVCoreUI/HelpBook/ArticleCard.h"

#include "HVCoreUI/Environment/Appearance.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ArticleCard::ArticleCard(bool clickable, QWidget* parent) : QWidget(parent), m_clickable(clickable)
{
    if (clickable)
        setCursor(Qt::PointingHandCursor);
}

void ArticleCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half a point in, the 1-wide border lies wholly inside the widget instead of being cut at its
    // edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = HV::Appearance::accentColor(palette());
    fill.setAlphaF(0.08);
    painter.fillPath(card, fill);
    painter.setPen(QPen(QColor(255, 255, 255, 64), 1));
    painter.drawPath(card);
}

void ArticleCard::mouseReleaseEvent(QMouseEvent* event)
{
    // A release after dragging off the card emits nothing.
    if (m_clickable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
