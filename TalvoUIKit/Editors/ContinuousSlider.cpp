/*
 * Maps between real numbers, integer positions and pixels, and reports the user's choices as real
 * numbers. Keys and setValue() arrive through valueChanged(), while the pointer handlers bypass
 * QSlider and emit the exact number under the pointer. Two flags keep the paths apart: m_showing
 * mutes changes made by the program, m_dragging mutes position changes during a drag.
 */
#include "TalvoUIKit/Editors/ContinuousSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

ContinuousSlider::ContinuousSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTracking(true);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int position) {
        if (!m_showing && !m_dragging)
            Q_EMIT edited(valueOfPosition(position));
    });
}

void ContinuousSlider::setBounds(double lowerBound, double upperBound, int firstPosition, int lastPosition)
{
    m_lowerBound = lowerBound;
    m_upperBound = upperBound;
    // A new range can push the current position inside it and emit valueChanged(), which is no
    // choice of the user.
    m_showing = true;
    setRange(firstPosition, std::max(firstPosition, lastPosition));
    m_showing = false;
}

double ContinuousSlider::valueOfPosition(int position) const
{
    // The ends return the bounds themselves, free of rounding error. With bounds 0 to 10 and
    // positions 0 to 3, position 3 gives exactly 10 and position 1 about 3.33.
    if (maximum() == minimum() || position <= minimum())
        return m_lowerBound;
    if (position >= maximum())
        return m_upperBound;
    const double fraction = double(qint64(position) - minimum()) / double(qint64(maximum()) - minimum());
    return m_lowerBound + fraction * (m_upperBound - m_lowerBound);
}

int ContinuousSlider::positionOfValue(double value) const
{
    const double width = m_upperBound - m_lowerBound;
    // The negated comparisons also catch NaN, which goes to the first position. Otherwise the
    // nearest position wins: with 0 to 10 on positions 0 to 3, the value 4 gives 1.2 and so
    // position 1.
    if (!(width > 0) || !(value > m_lowerBound))
        return minimum();
    if (!(value < m_upperBound))
        return maximum();
    const double fraction = (value - m_lowerBound) / width;
    return int(minimum() + std::llround(fraction * double(qint64(maximum()) - minimum())));
}

void ContinuousSlider::showValue(double value)
{
    m_showing = true;
    setValue(positionOfValue(value));
    m_showing = false;
}

void ContinuousSlider::travel(double& start, double& span) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre stays half a handle away from each end: a groove of 200 at x 0 with a
    // handle of 20 gives start 10 and span 180. The minimum of 1 keeps valueAt() from dividing by
    // zero.
    start = groove.x() + handle.width() / 2.0;
    span = std::max(1.0, double(groove.width() - handle.width()));
}

double ContinuousSlider::valueAt(const QPointF& point) const
{
    double start = 0;
    double span = 1;
    travel(start, span);
    const double fraction = std::clamp((point.x() - start) / span, 0.0, 1.0);
    return m_lowerBound + fraction * (m_upperBound - m_lowerBound);
}

QPointF ContinuousSlider::pointOf(double value) const
{
    double start = 0;
    double span = 1;
    travel(start, span);
    const double width = m_upperBound - m_lowerBound;
    const double fraction = width > 0 ? std::clamp((value - m_lowerBound) / width, 0.0, 1.0) : 0.0;
    return {start + fraction * span, height() / 2.0};
}

void ContinuousSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    m_dragging = true;
    setSliderDown(true);
    // The position is not set here; the handle moves when showValue() or setValue() is called.
    Q_EMIT edited(valueAt(event->position()));
}

void ContinuousSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    Q_EMIT edited(valueAt(event->position()));
}

void ContinuousSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    Q_EMIT edited(valueAt(event->position()));
    setSliderDown(false);
    // Cleared last, so that a valueChanged() raised while the slider is let go is not reported as
    // a second edit.
    m_dragging = false;
}
