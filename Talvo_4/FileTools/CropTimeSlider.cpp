/*
 * Lets the user pick a video time on a slider that counts hundredths of a second, with labelled
 * ticks painted beneath. User moves go from the slider to the state; changes of the state's time
 * come back with the slider's signals blocked, which keeps the two from chasing each other. The
 * regenerate callback runs when a movement ends, not during a drag. Without a usable duration the
 * widget hides itself and connects nothing.
 */
#include "Talvo_4/FileTools/CropTimeSlider.h"

#include "Talvo_4/FileTools/CropEditorState.h"

#include "HVCore/Foundation/TimeUtilities.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The slider's steps per second.
constexpr double stepsPerSecond = 100;

// Also false for NaN and infinity, which would otherwise reach the range and tick arithmetic.
bool hasTimeAxis(double duration)
{
    return std::isfinite(duration) && duration > 0;
}

} // namespace

// A slider that draws its labelled ticks below the groove.
class CropTimeSlider::TickedSlider final : public QSlider
{
public:
    TickedSlider(CropTimeSlider* owner) : QSlider(Qt::Horizontal, owner), m_owner(owner) {}

    // A fixed height of 32 makes room for the tick marks and labels, in the minimum size too.
    QSize sizeHint() const override { return {QSlider::sizeHint().width(), 32}; }
    QSize minimumSizeHint() const override { return {QSlider::minimumSizeHint().width(), 32}; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QSlider::paintEvent(event);
        const double duration = m_owner->m_state ? m_owner->m_state->duration() : 0;
        if (!hasTimeAxis(duration))
            return;
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        // The handle's centre cannot reach the widget's edges; it travels the width less one
        // handle, starting half a handle in.
        const int span = width() - handle.width();
        QPainter painter(this);
        QFont font = painter.font();
        font.setPointSizeF(font.pointSizeF() * 0.75);
        painter.setFont(font);
        QColor color = palette().color(QPalette::WindowText);
        color.setAlphaF(0.5);
        painter.setPen(color);
        const QFontMetrics metrics(font);
        for (const Tick& tick : ticks(duration, width())) {
            // Puts the tick where the handle's centre stands at that time. With a width of 620, a
            // handle of 20 and 60 seconds, the tick at 30 s is step 3000 of 6000, so x = 10 + 300
            // = 310.
            const int x = handle.width() / 2
                          + QStyle::sliderPositionFromValue(minimum(), maximum(),
                                                            int(std::lround(tick.value * stepsPerSecond)), span);
            painter.drawLine(x, height() - metrics.height() - 4, x, height() - metrics.height() - 1);
            const int labelWidth = metrics.horizontalAdvance(tick.label);
            // Centred on the tick but held inside the widget: a label 40 wide at x = 10 would
            // start at -10 and is moved to 0. The inner qMax keeps the upper bound from going
            // negative when the label is wider than the widget.
            const int left = qBound(0, x - labelWidth / 2, qMax(0, width() - labelWidth));
            painter.drawText(QRect(left, height() - metrics.height(), labelWidth, metrics.height()), Qt::AlignCenter,
                             tick.label);
        }
    }

private:
    CropTimeSlider* m_owner;
};

CropTimeSlider::CropTimeSlider(CropEditorState* state, std::function<void()> regenerate, QWidget* parent)
    : QWidget(parent), m_state(state), m_regenerate(std::move(regenerate))
{
    setObjectName(QStringLiteral("CropTimeSlider"));
    const double duration = state ? state->duration() : 0;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 6, 12, 6);
    m_minimum = new QLabel(timeText(0), this);
    m_slider = new TickedSlider(this);
    m_slider->setAccessibleName(QStringLiteral("Time"));
    m_maximum = new QLabel(timeText(duration), this);
    m_current = new QLabel(this);
    // Room for a full time is reserved, so the slider does not shift as the text changes.
    m_current->setMinimumWidth(m_current->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 8);
    row->addWidget(m_current);
    row->addWidget(m_minimum);
    row->addWidget(m_slider, 1);
    row->addWidget(m_maximum);
    column->addLayout(row);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    if (!hasTimeAxis(duration)) {
        setVisible(false);
        return;
    }
    // Limited while still a double, as converting a value beyond int's range is undefined. The
    // fraction is cut off: 12.345 s gives 1234 steps, so the slider ends at 12.34.
    const double steps = qMin(duration * stepsPerSecond, double(std::numeric_limits<int>::max()));
    m_slider->setRange(0, int(steps));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_state)
            m_state->setTime(qMin(double(value) / stepsPerSecond, m_state->duration()));
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (m_regenerate)
            m_regenerate();
    });
    // A click on the groove or a key moves the slider without a drag: it
    // is let go at once.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        // SliderMove is left to sliderReleased. Qt emits actionTriggered before the slider's value
        // changes, so the callback is queued and runs once the new time is in the state.
        if (action != QAbstractSlider::SliderMove && !m_slider->isSliderDown() && m_regenerate)
            QMetaObject::invokeMethod(this, [this] { if (m_regenerate) m_regenerate(); }, Qt::QueuedConnection);
    });
    // The state is not null here: without one the duration is 0 and the constructor has already
    // returned.
    connect(state, &CropEditorState::timeChanged, this, &CropTimeSlider::refreshFromState);
    refreshFromState();
}

void CropTimeSlider::refreshFromState()
{
    if (!m_state)
        return;
    // Otherwise setValue would send the rounded time back: 1.237 s becomes step 124, and the state
    // would be set to 1.24.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(std::lround(m_state->time() * stepsPerSecond)));
    m_current->setText(timeText(m_state->time()));
}

QList<CropTimeSlider::Tick> CropTimeSlider::currentTicks() const
{
    // Uses the slider's own width, as its painting does, so both give the same ticks.
    return ticks(m_state ? m_state->duration() : 0, m_slider->width());
}

// Picks a starting distance in seconds by duration, then doubles it until ticks are at least 50
// points apart. For 300 s over 600 points, 10 s would give 20 points and 20 s gives 40, so the
// result is 40 s at 80 points. No usable duration gives 0, meaning no ticks.
double CropTimeSlider::stride(double duration, double width)
{
    if (!hasTimeAxis(duration))
        return 0;
    // Without a width the loop below could never reach its goal; returning the duration leaves a
    // single tick at 0.
    if (!(width > 0))
        return duration;
    double spacing = 300;
    if (duration < 60)
        spacing = 2;
    else if (duration < 600)
        spacing = 10;
    else if (duration < 1800)
        spacing = 90;
    else if (duration < 3600)
        spacing = 120;
    while (width / (duration / spacing) < 50)
        spacing *= 2;
    return spacing;
}

QList<CropTimeSlider::Tick> CropTimeSlider::ticks(double duration, double width)
{
    const double spacing = stride(duration, width);
    QList<Tick> ticks;
    if (!(spacing > 0))
        return ticks;
    for (qint64 index = 0;; ++index) {
        // Multiplied from the index rather than summed, so rounding errors do not build up.
        const double value = double(index) * spacing;
        // The end itself gets no tick: 10 s at a spacing of 2 yields 0, 2, 4, 6 and 8.
        if (!(value < duration))
            break;
        ticks.append({value, timeText(value)});
    }
    return ticks;
}

QString CropTimeSlider::timeText(double seconds)
{
    return TimeUtilities::timeString(seconds, true, false, 100);
}
