/*
 * Places widgets in a container by optional pins: distances from its edges or an offset from its
 * centre. The HV::Layout functions find or create the container's PinningLayout, change a view's
 * pins through changePins and invalidate the layout. Qt then asks for sizes, which extent works
 * out, and calls setGeometry, which runs place for each entry; place solves the two axes
 * separately with placeAlong. All of this reads m_entries, which owns the layout items but not the
 * widgets.
 */
#include "HVCoreUI/Layout/PinningLayout.h"

#include "HVCore/Logging/HVLog.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

struct Span final
{
    int start;
    int length;
};

// One axis: both edges pinned stretch the widget; a centre pin centres its
// hinted length; one edge pin keeps the hint at that edge.
Span placeAlong(int areaStart, int areaLength, int hint, const std::optional<qreal>& leading,
                const std::optional<qreal>& trailing, const std::optional<qreal>& centerOffset)
{
    // In an area 200 long, pins of 10 and 20 give start 10 and length 170. The sum is rounded in
    // one go, so 0.5 and 0.5 take 1 off the length, not 2.
    if (leading && trailing)
        return {areaStart + int(std::lround(*leading)), std::max(0, areaLength - int(std::lround(*leading + *trailing)))};
    // Tested before a single edge, which it overrides. A hint of 50 in 200 with offset 5 starts at
    // 75 + 5 = 80.
    if (centerOffset) {
        const int length = std::min(hint, areaLength);
        return {areaStart + int(std::lround((areaLength - length) / 2.0 + *centerOffset)), length};
    }
    // A hint of 50 in 200 with a trailing pin of 20 starts at 130.
    if (trailing)
        return {areaStart + areaLength - int(std::lround(*trailing)) - hint, hint};
    return {areaStart + int(std::lround(leading.value_or(0))), hint};
}

} // namespace

PinningLayout::PinningLayout(QWidget* container) : QLayout(container)
{
    // place uses the whole rectangle and extent adds no margins, so they have to be zero.
    setContentsMargins(0, 0, 0, 0);
}

PinningLayout::~PinningLayout()
{
    // Qt leaves a layout's items to the subclass. Deleting a widget's item does not delete the
    // widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

PinningLayout::Pins& PinningLayout::pins(QWidget* view)
{
    for (Entry& entry : m_entries) {
        if (entry.item->widget() == view)
            return entry.pins;
    }
    addChildWidget(view);
    m_entries.append(Entry{new QWidgetItem(view), {}});
    invalidate();
    // The reference points into m_entries, so use it before another entry is added or removed.
    return m_entries.last().pins;
}

QRect PinningLayout::placement(QWidget* view, const QRect& area) const
{
    for (const Entry& entry : m_entries) {
        if (entry.item->widget() == view)
            return place(entry, area);
    }
    return {};
}

void PinningLayout::addItem(QLayoutItem* item)
{
    // Without pins the item sits at the top left at its hinted size.
    m_entries.append(Entry{item, {}});
}

int PinningLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem* PinningLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem* PinningLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    // From here on the item belongs to the caller.
    return m_entries.takeAt(index).item;
}

QRect PinningLayout::place(const Entry& entry, const QRect& area)
{
    const QSize hint = entry.item->sizeHint().expandedTo(entry.item->minimumSize());
    const Pins& pins = entry.pins;
    const Span across = placeAlong(area.x(), area.width(), hint.width(), pins.left, pins.right, pins.horizontalCenterOffset);
    const Span down = placeAlong(area.y(), area.height(), hint.height(), pins.top, pins.bottom, pins.verticalCenterOffset);
    return {across.start, down.start, across.length, down.length};
}

QSize PinningLayout::extent(bool minimum) const
{
    QSize total(0, 0);
    for (const Entry& entry : m_entries) {
        const QSize size = minimum ? entry.item->minimumSize() : entry.item->sizeHint();
        const Pins& pins = entry.pins;
        // The offset counts twice because it shifts the view from the middle: a width of 50 with
        // offset 5 asks for 60, where the view starts at 5 + 5 = 10 and ends exactly at 60.
        const int width = size.width() + int(std::lround(pins.left.value_or(0) + pins.right.value_or(0)
                                                         + std::abs(pins.horizontalCenterOffset.value_or(0)) * 2));
        const int height = size.height() + int(std::lround(pins.top.value_or(0) + pins.bottom.value_or(0)
                                                           + std::abs(pins.verticalCenterOffset.value_or(0)) * 2));
        // Views may overlap, so the largest need counts and not the sum.
        total = total.expandedTo(QSize(width, height));
    }
    return total;
}

QSize PinningLayout::sizeHint() const
{
    return extent(false);
}

QSize PinningLayout::minimumSize() const
{
    return extent(true);
}

void PinningLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    for (const Entry& entry : std::as_const(m_entries))
        entry.item->setGeometry(place(entry, rect));
}

Qt::Orientations PinningLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

namespace HV::Layout {

namespace {

PinningLayout* layoutOf(QWidget* container)
{
    if (container->layout() == nullptr)
        return new PinningLayout(container);
    if (auto* pinning = qobject_cast<PinningLayout*>(container->layout()))
        return pinning;
    HVLog([&] { return QStringLiteral("Cannot pin views in a container laid out otherwise: ") + container->objectName(); });
    return nullptr;
}

PinningLayout* changePins(QWidget* container, QWidget* view, const std::function<void(PinningLayout::Pins&)>& change)
{
    PinningLayout* layout = layoutOf(container);
    if (layout != nullptr) {
        change(layout->pins(view));
        // pins invalidates the layout just for a new view, so a change to a known one needs this.
        layout->invalidate();
    }
    return layout;
}

} // namespace

PinningLayout* pinHorizontally(QWidget* container, QWidget* view, qreal leftPadding, qreal rightPadding)
{
    return changePins(container, view, [&](PinningLayout::Pins& pins) {
        pins.left = leftPadding;
        pins.right = rightPadding;
        // Two edge pins win in placeAlong, but extent would still add a leftover offset to the
        // width. The vertical pins stay as they are.
        pins.horizontalCenterOffset.reset();
    });
}

PinningLayout* pinVertically(QWidget* container, QWidget* view, qreal topPadding, qreal bottomPadding)
{
    return changePins(container, view, [&](PinningLayout::Pins& pins) {
        pins.top = topPadding;
        pins.bottom = bottomPadding;
        pins.verticalCenterOffset.reset();
    });
}

PinningLayout* pinOnAllSides(QWidget* container, QWidget* view, qreal leftPadding, qreal rightPadding, qreal topPadding,
                             qreal bottomPadding)
{
    // A container with another kind of layout stops here, so the refusal is logged once and not
    // twice.
    if (pinHorizontally(container, view, leftPadding, rightPadding) == nullptr)
        return nullptr;
    return pinVertically(container, view, topPadding, bottomPadding);
}

PinningLayout* center(QWidget* container, QWidget* view, qreal horizontalOffset, qreal verticalOffset)
{
    return changePins(container, view, [&](PinningLayout::Pins& pins) {
        // Clears both axes, since a leftover pair of edge pins would win over the centre and
        // stretch the view.
        pins = {};
        pins.horizontalCenterOffset = horizontalOffset;
        pins.verticalCenterOffset = verticalOffset;
    });
}

QSize fixSize(QWidget* container, int width, int height)
{
    container->setFixedSize(width, height);
    return container->size();
}

} // namespace HV::Layout
