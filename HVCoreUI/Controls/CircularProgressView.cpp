/*
 * Paints a ring of fading spokes and turns it by advancing a step counter on a timer. A tick only
 * moves the counter and asks for a repaint; paintEvent() works out the angles and shades from the
 * counter and the widget's present size. The timer is started on show and stopped on hide, so a
 * hidden spinner causes no wake-ups.
 */
#include "HVCoreUI/Controls/CircularProgressView.h"

#include "HVCoreUI/Environment/Animation.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr int spokeCount = 12;

} // namespace

CircularProgressView::CircularProgressView(ControlSize size, QWidget* parent) : QWidget(parent), m_controlSize(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("progress"));
    // Twelve steps of 80 ms make one full turn in 960 ms.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokeCount;
        update();
    });
}

int CircularProgressView::side(ControlSize size)
{
    switch (size) {
    case ControlSize::mini:
        return 10;
    case ControlSize::small:
        return 16;
    // Regular shares the return after the switch, which gives the function a result on every path.
    case ControlSize::regular:
        break;
    case ControlSize::large:
        return 40;
    case ControlSize::extraLarge:
        return 48;
    }
    return 32;
}

QSize CircularProgressView::sizeHint() const
{
    return {side(m_controlSize), side(m_controlSize)};
}

QSize CircularProgressView::minimumSizeHint() const
{
    return sizeHint();
}

void CircularProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal length = std::min(width(), height());
    const qreal outer = length / 2;
    const qreal inner = outer * 0.45;
    // Drawn in the active text colour also inside a disabled control (a
    // busy button is disabled), so the progress stays visible.
    const QColor base = palette().color(QPalette::Active, QPalette::WindowText);
    QPen pen(base);
    // The stroke grows with the size but keeps a minimum: 40 pixels give about 3.6, while 10
    // pixels would give 0.9 and are raised to 1.2.
    pen.setWidthF(std::max<qreal>(1.2, length / 11));
    pen.setCapStyle(Qt::RoundCap);
    painter.translate(width() / 2.0, height() / 2.0);
    for (int spoke = 0; spoke < spokeCount; ++spoke) {
        // The spoke at the current step is the darkest; the ones behind it fade.
        const int age = (m_step - spoke + spokeCount) % spokeCount;
        QColor color = base;
        // Opacity falls evenly from 1.0 at age 0 to 0.25 at age 11. At step 3, spoke 3 has age 0,
        // spoke 2 has age 1 and spoke 4 has age 11; adding spokeCount above keeps the remainder
        // from going negative.
        color.setAlphaF(float(1.0 - 0.75 * age / (spokeCount - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        // The quarter turn subtracted puts spoke 0 at the top. As y grows downwards, rising angles
        // run clockwise.
        const double angle = 2 * std::numbers::pi * spoke / spokeCount - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // The round cap reaches half a pen width beyond the line's end, so the outer end is drawn
        // in by that much to stay inside the widget.
        painter.drawLine(direction * inner, direction * (outer - pen.widthF() / 2));
    }
}

void CircularProgressView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (HV::Animation::areEnabled())
        m_timer.start();
}

void CircularProgressView::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

namespace HV {

CircularProgressView* circularProgressView(CircularProgressView::ControlSize size, QWidget* parent)
{
    return new CircularProgressView(size, parent);
}

} // namespace HV
