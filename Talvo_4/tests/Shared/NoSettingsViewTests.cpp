/*
 * Measures the layout of an empty-state view, first with a title alone and then with a long title,
 * a subtitle and a button. Both views get a fixed size and are exposed before any geometry is
 * read, because child positions are not settled until the layout has run.
 */
#include "Talvo_4/Shared/NoSettingsView.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

// The empty state centres its message; the subtitle and the extra content
// come with their gaps only when given; the subtitle wraps at 480 points.
TEST(NoSettingsView, CentresTheMessageAndOptionalParts)
{
    NoSettingsView bare(QStringLiteral("No Custom Groups"), QString());
    bare.resize(700, 400);
    bare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
    // An empty subtitle gives no label at all, not an empty one, so subtitleLabel() can be null.
    EXPECT_EQ(bare.subtitleLabel(), nullptr);
    EXPECT_EQ(bare.additionalContent(), nullptr);
    const QRect message = bare.textLabel()->geometry();
    // One pixel of slack covers integer rounding: a label 100 wide at x 300 has its QRect centre
    // at 349, while 700 / 2 is 350.
    EXPECT_LE(std::abs(message.center().x() - bare.width() / 2), 1);
    EXPECT_LE(std::abs(message.center().y() - bare.height() / 2), 1);
    EXPECT_TRUE(bare.textLabel()->font().bold());
    HV::Testing::saveScreenshot(&bare, QStringLiteral("NoSettingsView-bare"));

    const QString longSubtitle = QStringLiteral("A custom group keeps a preset and its customizations. Files dropped on "
                                                "a custom group are converted with them, every time, without asking "
                                                "again; add one to begin.");
    auto* add = new QPushButton(QStringLiteral("Add"));
    NoSettingsView full(QStringLiteral("No Custom Groups With A Long Title That Is Wider"), longSubtitle, add);
    full.resize(700, 400);
    full.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&full));
    ASSERT_NE(full.subtitleLabel(), nullptr);
    EXPECT_EQ(full.additionalContent(), add);
    // The view becomes the button's parent and so deletes it; the test must not.
    EXPECT_EQ(add->parentWidget(), &full);
    EXPECT_LE(full.subtitleLabel()->width(), NoSettingsView::subtitleMaximumWidth);
    EXPECT_GT(full.subtitleLabel()->height(), 1.5 * full.subtitleLabel()->fontMetrics().height()) << "wraps";
    // QRect::bottom() is the last row inside the rectangle, so one more is taken off to count the
    // empty rows between: a bottom of 99 and a next top of 116 make 16.
    EXPECT_GE(full.subtitleLabel()->y() - full.textLabel()->geometry().bottom() - 1, 16);
    EXPECT_GE(add->y() - full.subtitleLabel()->geometry().bottom() - 1, 32);
    const int top = full.textLabel()->y();
    const int bottom = full.height() - add->geometry().bottom() - 1;
    // Equal space above the title and below the button means that the block is centred as a whole,
    // not the title by itself.
    EXPECT_LE(std::abs(top - bottom), 2);
    HV::Testing::saveScreenshot(&full, QStringLiteral("NoSettingsView-full"));
}
