/*
 * Shows the centring view and the centred progress view in windows of a fixed size and compares
 * the resulting geometry with positions worked out by hand. The progress view is also rendered, to
 * see that the spinner and its label are really drawn where the geometry puts them.
 */
#include "HVCoreUI/Controls/CenteredProgressView.h"
#include "HVCoreUI/Layout/CenteredView.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(CenteredView, KeepsItsContentInTheMiddleAndTheRoomAtLeastItsMinimum)
{
    struct Case
    {
        std::optional<int> minLength;
        // A negative number means that no exact value is expected, only one above 0, because the
        // style decides it.
        int expected;
    };
    for (const Case& entry : {Case{std::nullopt, -1}, Case{0, 0}, Case{20, 20}}) {
        auto* content = new QLabel(QStringLiteral("Crop"));
        // The fixed size makes the minimum below exact: a minimum room of 20 gives 140 × 80.
        content->setFixedSize(100, 40);
        CenteredView view(entry.minLength, content);
        if (entry.expected >= 0)
            EXPECT_EQ(view.minLength(), entry.expected);
        else
            EXPECT_GT(view.minLength(), 0); // the style's spacing
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // (400 - 100) / 2 = 150 and (300 - 40) / 2 = 130. The room exceeds the minimum, so the
        // place is the same in each case.
        EXPECT_EQ(content->geometry(), QRect(150, 130, 100, 40));
        // Short of space, the room shrinks to the minimum and no further.
        EXPECT_EQ(view.minimumSizeHint(), QSize(100 + 2 * view.minLength(), 40 + 2 * view.minLength()));
    }
}

TEST(CenteredProgressView, ShowsTheSpinnerCentredWithOrWithoutALabel)
{
    CenteredProgressView alone(CircularProgressView::ControlSize::regular);
    alone.resize(240, 160);
    alone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    EXPECT_EQ(alone.label(), nullptr);
    // A widget's own position is relative to its parent, so mapTo converts it to the coordinates
    // of the window and its screenshot.
    const QRect spinner(alone.spinner()->mapTo(&alone, QPoint(0, 0)), alone.spinner()->size());
    // (240 - 32) / 2 = 104 and (160 - 32) / 2 = 64.
    EXPECT_EQ(spinner, QRect(104, 64, 32, 32));
    const QImage shot = HV::Testing::saveScreenshot(&alone, QStringLiteral("CenteredProgressView"));
    EXPECT_TRUE(HV::Testing::hasInk(shot, spinner));
    EXPECT_FALSE(HV::Testing::hasInk(shot, QRect(0, 0, 240, 60)));

    CenteredProgressView titled(QStringLiteral("Loading 100% of the frames…"), CircularProgressView::ControlSize::large);
    titled.resize(240, 160);
    titled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&titled));
    auto* label = qobject_cast<QLabel*>(titled.label());
    ASSERT_NE(label, nullptr);
    // The percent sign has to arrive as plain text, not be taken for a placeholder.
    EXPECT_EQ(label->text(), QStringLiteral("Loading 100% of the frames…"));
    const QRect big(titled.spinner()->mapTo(&titled, QPoint(0, 0)), titled.spinner()->size());
    const QRect text(label->mapTo(&titled, QPoint(0, 0)), label->size());
    EXPECT_EQ(big.size(), QSize(40, 40));
    // QRect::center rounds down: columns 100 to 139 give 119, not 120, hence the tolerance of 1.
    EXPECT_LE(std::abs(big.center().x() - 120), 1);
    EXPECT_LE(std::abs(text.center().x() - 120), 1);
    EXPECT_GT(text.top(), big.bottom());
    EXPECT_LE(std::abs((big.top() + text.bottom()) / 2 - 80), 1); // the pair centred
    const QImage withLabel = HV::Testing::saveScreenshot(&titled, QStringLiteral("CenteredProgressView-label"));
    EXPECT_TRUE(HV::Testing::hasInk(withLabel, text));
    EXPECT_GE(label->width(), label->sizeHint().width()); // not cut
}
