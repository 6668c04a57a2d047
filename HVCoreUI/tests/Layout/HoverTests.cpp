/*
 * Moves the pointer between two labels and checks that the bound flag turns true on entering the
 * tracked one and false on leaving it.
 */
#include "HVCoreUI/Layout/ViewModifiers.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(HoverOnDisplay, TheFlagFollowsThePointer)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* hovered = new QLabel(QStringLiteral("hover me"));
    hovered->setMinimumSize(120, 40);
    auto* elsewhere = new QLabel(QStringLiteral("elsewhere"));
    elsewhere->setMinimumSize(120, 40);
    layout->addWidget(hovered);
    layout->addWidget(elsewhere);
    bool inside = false;
    int writes = 0;
    HV::trackHover(hovered, HV::Binding<bool>([&] { return inside; }, [&](const bool& value) {
                       inside = value;
                       ++writes;
                   }));
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    // Starting on the other label makes the next move a real entry, wherever the pointer was
    // before.
    QTest::mouseMove(elsewhere, elsewhere->rect().center());
    QTest::mouseMove(hovered, hovered->rect().center());
    // The enter and leave events may arrive later through the event loop, so the test waits for
    // the flag.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return inside; }));
    QTest::mouseMove(elsewhere, elsewhere->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !inside; }));
    // One write for entering and one for leaving; repeated writes are allowed.
    EXPECT_GE(writes, 2);
}
