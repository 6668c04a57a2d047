/*
 * Places small widgets in containers of known size, runs the layout at once with activate(), and
 * compares the geometry with figures worked out by hand. Without that call Qt may place the
 * widgets later, from the event loop, and the positions read here would be stale. The boxes ask
 * for 40 × 20, so a stretched box can be told from one that keeps its hint.
 */
#include "HVCoreUI/Layout/PinningLayout.h"
#include "HVCoreUI/Layout/ViewModifiers.h"

#include "HVCore/tests/LogCapture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A view that wants 40 × 20.
class Box final : public QWidget
{
public:
    QSize sizeHint() const override { return {40, 20}; }
};

} // namespace

TEST(PinningLayout, PinsAndCentresLikeConstraints)
{
    QWidget container;
    auto* all = new Box;
    auto* across = new Box;
    auto* centred = new Box;
    // The margins come as left, right, top, bottom: 200 − 10 − 20 = 170 wide and 100 − 5 − 15 = 80
    // high. This first pin has to create the layout, and the later calls must return that same
    // one.
    PinningLayout* layout = HV::Layout::pinOnAllSides(&container, all, 10, 20, 5, 15);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(HV::Layout::pinHorizontally(&container, across, 3, 7), layout);
    EXPECT_EQ(HV::Layout::center(&container, centred, 6, -4), layout);
    EXPECT_EQ(all->parentWidget(), &container);
    EXPECT_EQ(HV::Layout::fixSize(&container, 200, 100), QSize(200, 100));
    container.show();
    layout->activate();
    EXPECT_EQ(all->geometry(), QRect(10, 5, 170, 80));
    EXPECT_EQ(across->geometry(), QRect(3, 0, 190, 20)); // no vertical pin: its hint, at the top
    // (200 − 40) / 2 + 6 = 86 and (100 − 20) / 2 − 4 = 36: the offsets move the box away from the
    // centre.
    EXPECT_EQ(centred->geometry(), QRect(86, 36, 40, 20));
    EXPECT_EQ(container.size(), QSize(200, 100));
    // Pinning vertically later keeps the horizontal pins.
    HV::Layout::pinVertically(&container, across, 50, 10);
    layout->activate();
    EXPECT_EQ(across->geometry(), QRect(3, 50, 190, 40));

    QWidget other;
    // The constructor installs this layout on the widget, so the pin below meets a foreign one and
    // has to refuse.
    new QVBoxLayout(&other);
    LogCapture log;
    EXPECT_EQ(HV::Layout::pinOnAllSides(&other, new Box, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Cannot pin views in a container laid out otherwise")), 1);
}

TEST(ViewModifiers, HiddenKeepsItsRoomAndFramesScale)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    row.resize(300, 40);
    row.show();
    layout->activate();
    // Taken before hiding: if the hidden label gave up its room, the second one would move left.
    const int secondX = second->x();
    HV::hidden(first, true);
    layout->activate();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(second->x(), secondX);
    HV::hidden(first, false);
    EXPECT_TRUE(first->isVisible());

    QWidget parent;
    auto* framed = new QWidget(&parent);
    // The factor scales the origin as well as the size: the centre (10 + 50, 20 + 25) becomes
    // (120, 90).
    HV::frame(framed, QRectF(10, 20, 100, 50), 2);
    EXPECT_EQ(framed->size(), QSize(200, 100));
    EXPECT_EQ(framed->geometry().center() + QPoint(1, 1), QPoint(120, 90)); // QRect's centre rounds down
    HV::frame(framed, 12.0, 1.5);
    EXPECT_EQ(framed->size(), QSize(18, 18));
    HV::frame(framed, QSizeF(30, 10), 2);
    EXPECT_EQ(framed->size(), QSize(60, 20));

    auto* content = new QLabel(QStringLiteral("content"));
    EXPECT_EQ(HV::wrappedInScrollView(content, false), content);
    QWidget* scrolled = HV::wrappedInScrollView(content, true);
    auto* scrollArea = qobject_cast<QScrollArea*>(scrolled);
    ASSERT_NE(scrollArea, nullptr);
    EXPECT_EQ(scrollArea->widget(), content);
    // The scroll area owns the label by now, so this frees both.
    delete scrolled;
}

TEST(ViewModifiers, FixedSpacersNeitherGrowNorShrink)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    // Without margins and spacing, the gap measured below comes from the two spacers alone: 0 +
    // 12.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new Box;
    auto* bottom = new Box;
    layout->addWidget(top);
    layout->addItem(HV::fixedHeightSpacer(0));
    layout->addItem(HV::fixedHeightSpacer(12));
    layout->addWidget(bottom);
    layout->addStretch();
    column.resize(100, 300);
    column.show();
    layout->activate();
    EXPECT_EQ(bottom->y() - (top->y() + top->height()), 12);
    // No layout takes this spacer over, so the test has to delete it.
    QSpacerItem* spacer = HV::fixedWidthSpacer(7);
    EXPECT_EQ(spacer->sizeHint(), QSize(7, 0));
    EXPECT_EQ(spacer->expandingDirections(), Qt::Orientations());
    delete spacer;
}
