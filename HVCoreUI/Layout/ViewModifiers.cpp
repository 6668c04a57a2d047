/*
 * Small free functions that set up existing widgets or build small layout pieces. The sizing
 * functions turn scaled sizes into whole, non-negative pixels through one shared helper before
 * fixing the widget's size. Hover tracking works through an event filter object that belongs to
 * the watched widget and writes to the caller's binding.
 */
#include "HVCoreUI/Layout/ViewModifiers.h"

#include "HVCoreUI/Geometry/Geometry.h"
#include "HVCoreUI/Geometry/WholeNumbers.h"

#include <QFrame>
#include <QEvent>
#include <QScrollArea>
#include <QSpacerItem>

namespace HV {

namespace {

// Each side is rounded on its own, and a negative one becomes 0, since a widget cannot have a
// negative size.
QSize wholeSize(const QSizeF& size)
{
    return {std::max(0, roundedToInteger<int>(size.width())), std::max(0, roundedToInteger<int>(size.height()))};
}

class HoverTracker final : public QObject
{
public:
    HoverTracker(QWidget* widget, Binding<bool> isHovering) : QObject(widget), m_isHovering(std::move(isHovering))
    {
        // The widget is also the tracker's parent, so the filter and its binding live exactly as
        // long as the widget.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Enter)
                m_isHovering.set(true);
            else if (event->type() == QEvent::Leave)
                m_isHovering.set(false);
        }
        // The base class returns false, so the widget still gets its own enter and leave events.
        return QObject::eventFilter(watched, event);
    }

private:
    Binding<bool> m_isHovering;
};

} // namespace

void hidden(QWidget* widget, bool isHidden)
{
    QSizePolicy policy = widget->sizePolicy();
    // Set before the visibility changes, so the layout already knows to keep the room when the
    // widget goes.
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    widget->setVisible(!isHidden);
}

QWidget* wrappedInScrollView(QWidget* widget, bool wrap)
{
    if (!wrap)
        return widget;
    auto* scrollArea = new QScrollArea;
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The area becomes the widget's parent and owner; the area itself has no parent yet, so the
    // caller must place it.
    scrollArea->setWidget(widget);
    return scrollArea;
}

void frame(QWidget* widget, const QRectF& rect, qreal scale)
{
    const QRectF scaled = Geometry::applyingScale(rect, scale);
    const QSize size = wholeSize(scaled.size());
    widget->setFixedSize(size);
    // The position comes from the whole size, not the scaled one, so what rounding adds or removes
    // is shared between both sides of the middle.
    const QPointF middle = Geometry::center(scaled);
    widget->move(roundedToInteger<int>(middle.x() - size.width() / 2.0),
                 roundedToInteger<int>(middle.y() - size.height() / 2.0));
}

void frame(QWidget* widget, qreal dimension, qreal scale)
{
    widget->setFixedSize(wholeSize(QSizeF(dimension * scale, dimension * scale)));
}

void frame(QWidget* widget, const QSizeF& size, qreal scale)
{
    widget->setFixedSize(wholeSize(size * scale));
}

void trackHover(QWidget* widget, Binding<bool> isHovering, bool)
{
    // Nothing is written until the next enter or leave, even if the pointer is already over the
    // widget. A second call adds another tracker beside the first.
    new HoverTracker(widget, std::move(isHovering));
}

QSpacerItem* fixedHeightSpacer(int height)
{
    return new QSpacerItem(0, std::max(0, height), QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSpacerItem* fixedWidthSpacer(int width)
{
    return new QSpacerItem(std::max(0, width), 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace HV
