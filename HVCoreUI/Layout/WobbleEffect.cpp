/*
 * Draws a widget's picture shifted sideways by a sine of a progress value, and animates that value
 * when a flag changes. The last flag is kept as a dynamic property on the widget, and the effect
 * holds the current progress. Each animation step writes the progress through the effect's
 * property, which asks for a redraw.
 */
#include "HVCoreUI/Layout/WobbleEffect.h"

#include "HVCoreUI/Environment/Animation.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QWidget>

#include <cmath>
#include <numbers>

WobbleEffect::WobbleEffect(qreal amount, QObject* parent) : QGraphicsEffect(parent), m_animationProgress(amount) {}

void WobbleEffect::setAnimationProgress(qreal progress)
{
    if (progress == m_animationProgress)
        return;
    m_animationProgress = progress;
    update();
}

// The swing is −6 at progress 0.25 and 6 at 0.75, and returns to the middle at every half, so both
// 0 and 2 are rest positions.
qreal WobbleEffect::offset(qreal progress)
{
    if (progress == 0 || !std::isfinite(progress))
        return 0;
    return -6 * std::sin(2 * std::numbers::pi * progress);
}

QRectF WobbleEffect::boundingRectFor(const QRectF& sourceRect) const
{
    // Room for the full swing of 6 on either side; drawing outside this rectangle could be cut off
    // or leave traces.
    return sourceRect.adjusted(-6, 0, 6, 0);
}

void WobbleEffect::draw(QPainter* painter)
{
    QPoint sourceOffset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &sourceOffset, QGraphicsEffect::NoPad);
    painter->drawPixmap(QPointF(sourceOffset) + QPointF(offset(m_animationProgress), 0), pixmap);
}

namespace HV {

void wobble(QWidget* widget, bool flag)
{
    auto* effect = qobject_cast<WobbleEffect*>(widget->graphicsEffect());
    const char* const flagProperty = "hvWobbleFlag";
    const QVariant previous = widget->property(flagProperty);
    widget->setProperty(flagProperty, flag);
    if (effect == nullptr) {
        // A new effect starts at the flag's rest value, so the first call records the flag without
        // a shake. The widget owns the effect.
        effect = new WobbleEffect(flag ? 2 : 0);
        widget->setGraphicsEffect(effect);
        if (!previous.isValid())
            return;
    }
    if (previous.isValid() && previous.toBool() == flag)
        return;
    const qreal end = flag ? 2 : 0;
    const qreal start = 2 - end;
    if (!Animation::areEnabled()) {
        effect->setAnimationProgress(end);
        return;
    }
    auto* shake = new QSequentialAnimationGroup(effect);
    const int pass = std::max(1, Animation::defaultDurationMilliseconds() / 3);
    // When the flag turns true the passes run 0 to 2, 2 to 0, 0 to 2. The odd number of passes
    // makes the last one finish at the flag's own end value.
    for (const auto& [from, to] : {std::pair{start, end}, std::pair{end, start}, std::pair{start, end}}) {
        auto* step = new QPropertyAnimation(effect, "animationProgress", shake);
        step->setDuration(pass);
        step->setStartValue(from);
        step->setEndValue(to);
        shake->addAnimation(step);
    }
    shake->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace HV
