#pragma once

#include <QLayout>
#include <QList>

#include <optional>

// A layout that places each of its widgets by pins, as constraints would:
// edges pinned to the container's edges with paddings, or the widget's
// middle at the container's middle plus an offset. A side without a pin on
// either axis keeps the widget's size hint at the container's leading edge.
// Widgets may overlap. The layout functions below make and fill it.
class PinningLayout final : public QLayout
{
    Q_OBJECT

public:
    struct Pins final
    {
        std::optional<qreal> left, right, top, bottom;
        std::optional<qreal> horizontalCenterOffset, verticalCenterOffset;
    };

    explicit PinningLayout(QWidget* container);
    ~PinningLayout() override;

    // The pins of the view, added to the layout when it is not in it yet.
    Pins& pins(QWidget* view);
    // The rectangle the view takes within `area`.
    QRect placement(QWidget* view, const QRect& area) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override;

private:
    struct Entry final
    {
        QLayoutItem* item;
        Pins pins;
    };
    static QRect place(const Entry& entry, const QRect& area);
    QSize extent(bool minimum) const;

    QList<Entry> m_entries;
};

// Layout functions in place of constraints. Each pins a subview of the
// container (made its child when it is not yet) in the container's
// PinningLayout, made on first use, and returns that layout; a container
// with a layout of another kind is refused (logged, null returned).
namespace HV::Layout {

PinningLayout* pinHorizontally(QWidget* container, QWidget* view, qreal leftPadding, qreal rightPadding);
PinningLayout* pinVertically(QWidget* container, QWidget* view, qreal topPadding, qreal bottomPadding);
PinningLayout* pinOnAllSides(QWidget* container, QWidget* view, qreal leftPadding, qreal rightPadding,
                             qreal topPadding, qreal bottomPadding);
// The view's middle at the container's middle moved by the offsets.
PinningLayout* center(QWidget* container, QWidget* view, qreal horizontalOffset, qreal verticalOffset);
// The container's width and height fixed; returns the size it now has.
QSize fixSize(QWidget* container, int width, int height);

} // namespace HV::Layout
