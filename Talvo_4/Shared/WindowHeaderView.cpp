/*
 * Paints an opaque band with a fading shadow below it. The widget is taller than the band by the
 * shadow and does not watch its parent, so the owner has to call fitToParent() on each resize.
 */
#include "Talvo_4/Shared/WindowHeaderView.h"

#include "HVCoreUI/Layout/VisualEffectView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

WindowHeaderView::WindowHeaderView(int height, QWidget* parent) : QWidget(parent), m_height(height)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Keeps Qt from filling the background first; the shadow is translucent and needs the content
    // below to show through.
    setAttribute(Qt::WA_NoSystemBackground);
}

// Does nothing without a parent. For a height of 38 the widget becomes 44 pixels high.
void WindowHeaderView::fitToParent()
{
    if (parentWidget())
        setGeometry(0, 0, parentWidget()->width(), m_height + shadow);
}

void WindowHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, m_height, 0, m_height + shadow);
    gradient.setColorAt(0, QColor(0, 0, 0, 64));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(QRect(0, m_height, width(), shadow), gradient);
    QPainterPath strip;
    strip.addRect(QRectF(0, 0, width(), m_height));
    // Content lies under the strip: an opaque base keeps it from showing
    // through the material.
    painter.fillPath(strip, palette().color(QPalette::Window));
    HV::paintMaterial(painter, strip, HV::Material::headerView, HV::BlendingMode::withinWindow,
                      HV::MaterialState::followsWindowActiveState, palette(), isActiveWindow());
}
