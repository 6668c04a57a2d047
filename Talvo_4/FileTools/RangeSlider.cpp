/*
 * Draws a track with two thumbs and lets the mouse move either end of a bound range. The model
 * converts between values and points relative to the track, while the widget adds or subtracts the
 * track's origin, which depends on the width of the end texts. A press picks a thumb, a move past
 * a threshold turns it into a drag, and each drag step writes the selection through the binding.
 * Painting reads the binding afresh, so the widget keeps no selection of its own. Held thumbs are
 * wider and show their value above the track.
 */
#include "Talvo_4/FileTools/RangeSlider.h"

#include "HVCoreUI/Environment/Appearance.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal trackHeight = 4;
constexpr qreal thumbSide = 16;
constexpr qreal heldThumbWidth = 32;
constexpr qreal valueLabelRise = 16;

QFont scaledFont(const QFont& base, qreal factor)
{
    QFont font = base;
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead, to
    // no less than 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    return font;
}

// The caption style of the ends' texts and the somewhat larger one of a
// held thumb's value.
QFont captionFont(const QFont& base)
{
    return scaledFont(base, 0.85);
}

QFont subheadlineFont(const QFont& base)
{
    return scaledFont(base, 0.92);
}

QColor secondaryColor(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.55f);
    return color;
}

} // namespace

QPointF RangeSlider::ViewModel::position(double value) const
{
    // With a lower bound of 10, a length of 40 and a track 200 wide, the value 20 lies at 200 ×
    // (20 - 10) / 40 = 50. The negated test also catches a length that is not a number.
    const double length = rangeLength();
    if (!(length > 0))
        return {0, 0};
    return {geometrySize.width() * qreal((value - range.lowerBound) / length), geometrySize.height() * 0.5};
}

double RangeSlider::ViewModel::newThumbLocation(const QPointF& point) const
{
    const double length = rangeLength();
    const qreal width = geometrySize.width();
    if (!(length > 0) || !(width > 0))
        return 0;
    // The reverse of position(): on that track x = 50 gives 10 + 50 / 200 × 40 = 20, and x = -30
    // is held at 0 and gives 10. NaN is sorted out first because std::clamp would pass it through.
    const qreal x = std::isnan(point.x()) ? 0 : std::clamp(point.x(), qreal(0), width);
    return range.lowerBound + double(x / width * qreal(length));
}

RangeSlider::RangeSlider(Range fullRange, HV::Binding<Range> selection, Formatter valueFormatter, QWidget* parent)
    : QWidget(parent), m_model{fullRange, {}}, m_selection(std::move(selection)),
      m_valueFormatter(std::move(valueFormatter))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(valueLabelRoom + rowHeight);
    // A disabled widget handles no mouse input, so a range without length cannot be dragged.
    setEnabled(m_model.rangeLength() > 0);
}

RangeSlider::~RangeSlider() = default;

QSize RangeSlider::sizeHint() const
{
    return {320, valueLabelRoom + rowHeight};
}

QSize RangeSlider::minimumSizeHint() const
{
    return {120, valueLabelRoom + rowHeight};
}

QString RangeSlider::endText(double value) const
{
    if (!m_valueFormatter)
        return {};
    return m_valueFormatter(value).value_or(QString());
}

QRect RangeSlider::trackArea() const
{
    const QFontMetrics metrics(captionFont(font()));
    const QString lower = endText(m_model.range.lowerBound);
    const QString upper = endText(m_model.range.upperBound);
    // An empty text takes no spacing either, so the track then reaches the widget's edge. Texts 30
    // and 40 wide leave the width less 70 and two spacings, but not less than 0.
    const int left = lower.isEmpty() ? 0 : metrics.horizontalAdvance(lower) + spacing;
    const int right = upper.isEmpty() ? 0 : metrics.horizontalAdvance(upper) + spacing;
    return {left, valueLabelRoom, std::max(0, width() - left - right), rowHeight};
}

QPointF RangeSlider::thumbCentre(ThumbPosition position) const
{
    const Range selection = m_selection.get();
    const QPointF place = position == ThumbPosition::right ? m_model.rightThumbLocation(selection)
                                                           : m_model.position(selection.lowerBound);
    const QRect area = trackArea();
    // Vertically the thumbs sit on the track also while the model has no
    // length and places them at its origin.
    return {area.left() + place.x(), area.top() + area.height() * 0.5};
}

bool RangeSlider::isHeld(ThumbPosition position) const
{
    return position == ThumbPosition::left ? m_leftHeld : m_rightHeld;
}

QRectF RangeSlider::thumbRect(ThumbPosition position) const
{
    // Painting and hit testing share this rectangle, so a held thumb also catches presses over its
    // greater width: around x = 100 it spans 84 to 116 instead of 92 to 108.
    const qreal width = isHeld(position) ? heldThumbWidth : thumbSide;
    const QPointF centre = thumbCentre(position);
    return {centre.x() - width / 2, centre.y() - thumbSide / 2, width, thumbSide};
}

void RangeSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The model needs the track's size, not the widget's, or the thumbs would drift from the track
    // and the pointer.
    m_model.geometrySize = trackArea().size();
}

void RangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRect area = trackArea();
    const QColor secondary = secondaryColor(palette());
    const QColor accent = HV::Appearance::accentColor(palette());
    const QColor outline(0, 0, 0, 56);

    painter.setFont(captionFont(font()));
    painter.setPen(secondary);
    const QRect row(0, valueLabelRoom, width(), rowHeight);
    if (const QString lower = endText(m_model.range.lowerBound); !lower.isEmpty())
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, lower);
    if (const QString upper = endText(m_model.range.upperBound); !upper.isEmpty())
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, upper);

    const qreal middle = area.top() + area.height() * 0.5;
    const QRectF track(area.left(), middle - trackHeight / 2, area.width(), trackHeight);
    painter.setPen(QPen(outline, 0.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    const qreal left = thumbCentre(ThumbPosition::left).x();
    const qreal right = thumbCentre(ThumbPosition::right).x();
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRect(QRectF(left, track.top(), right - left, trackHeight));

    // The right thumb is painted last and so covers the left where they overlap; mousePressEvent()
    // tests them in the opposite order to match.
    for (const ThumbPosition position : {ThumbPosition::left, ThumbPosition::right}) {
        const QRectF thumb = thumbRect(position);
        if (isHeld(position)) {
            QColor fill = accent;
            fill.setAlphaF(0.5f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
        } else {
            painter.setPen(QPen(outline, 1));
            painter.setBrush(Qt::white);
        }
        painter.drawRoundedRect(thumb, thumbSide / 2, thumbSide / 2);
    }

    painter.setFont(subheadlineFont(font()));
    painter.setPen(secondary);
    const QFontMetrics metrics(painter.font());
    for (const ThumbPosition position : {ThumbPosition::left, ThumbPosition::right}) {
        // A thumb's value is shown only while it is held, and a formatter that returns nothing for
        // the value leaves the label out.
        if (!isHeld(position) || !m_valueFormatter)
            continue;
        const Range selection = m_selection.get();
        const std::optional<QString> text =
            m_valueFormatter(position == ThumbPosition::left ? selection.lowerBound : selection.upperBound);
        if (!text)
            continue;
        const QPointF centre = thumbCentre(position);
        const int textWidth = metrics.horizontalAdvance(*text);
        // The label is centred valueLabelRise above the thumb's centre, so at a centre of y = 40
        // it lies around y = 24. The box is 2 pixels wider than the text on each side.
        const QRectF box(centre.x() - textWidth / 2.0 - 2, centre.y() - valueLabelRise - metrics.height() / 2.0,
                         textWidth + 4, metrics.height());
        painter.drawText(box, Qt::AlignCenter, *text);
    }
}

void RangeSlider::mousePressEvent(QMouseEvent* event)
{
    // Starts from a clean state, whichever button is pressed, so a press whose release never
    // arrived cannot go on dragging.
    m_pressed.reset();
    m_dragging = false;
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The right thumb lies on top.
    for (const ThumbPosition position : {ThumbPosition::right, ThumbPosition::left}) {
        if (thumbRect(position).contains(event->position())) {
            m_pressed = position;
            m_pressPoint = event->position();
            event->accept();
            return;
        }
    }
    // A press beside the thumbs moves nothing and is left to the parent widget.
    event->ignore();
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    if (!m_dragging) {
        // The distance counts in any direction and only until the drag begins; after that, moves
        // back towards the press point are followed too.
        const QPointF moved = event->position() - m_pressPoint;
        if (std::hypot(moved.x(), moved.y()) < dragDistance)
            return;
        m_dragging = true;
    }
    (*m_pressed == ThumbPosition::left ? m_leftHeld : m_rightHeld) = true;
    drag(event->position());
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    // A drag lets its thumb go; a click holds it until a drag on it ends.
    (*m_pressed == ThumbPosition::left ? m_leftHeld : m_rightHeld) = !m_dragging;
    m_pressed.reset();
    m_dragging = false;
    update();
}

void RangeSlider::drag(const QPointF& point)
{
    // Needs m_pressed to be set. The point is made relative to the track, as the model expects.
    const QRect area = trackArea();
    const double value = m_model.newThumbLocation(point - QPointF(area.topLeft()));
    const Range selection = m_selection.get();
    // A value that would meet or cross the other end is dropped, not clamped. With a selection of
    // 20 to 60, dragging the left thumb to 70 leaves the last accepted selection in place, so the
    // range never becomes empty or reversed by a drag.
    if (*m_pressed == ThumbPosition::right) {
        if (value > selection.lowerBound)
            m_selection.set({selection.lowerBound, value});
    } else if (value < selection.upperBound) {
        m_selection.set({value, selection.upperBound});
    }
    // Repaints even when the value was dropped, since the thumb may just have become held and
    // changed its width.
    update();
}
