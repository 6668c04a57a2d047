/*
 * Lays out two explanation headers in a narrow window, one with a title only and one with a long
 * title and a subtitle, and measures the result. The geometry is read after the window is exposed,
 * when the layouts have been applied.
 */
#include "Talvo_4/SettingsPanes/SettingsExplanationHeader.h"

#include "HVCoreUI/Layout/VisualEffectView.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const SettingsPaneIconConfiguration tile(QStringLiteral("folder.fill"), QColor(0x34, 0x7a, 0xf6));

} // namespace

// The tile stays top-left, 16 points from the texts; the title is bold,
// the subtitle only there when given, and long texts wrap in the band.
TEST(SettingsExplanationHeader, TileBesideWrappingTexts)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* plain = new SettingsExplanationHeader(tile, QStringLiteral("Custom groups keep a preset and customizations."));
    const QString longText = QStringLiteral("Custom groups keep a preset with its customizations, so that files "
                                            "dropped on one are converted the same way every time.");
    auto* full = new SettingsExplanationHeader(tile, longText, QStringLiteral("Use the list below to edit them."));
    column->addWidget(plain);
    column->addWidget(full);
    column->addStretch(1);
    // The width of 420 is what makes the long title need more than one line.
    window.resize(420, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(plain->subtitleLabel(), nullptr);
    ASSERT_NE(full->subtitleLabel(), nullptr);
    EXPECT_TRUE(plain->titleLabel()->font().bold());
    EXPECT_LT(full->subtitleLabel()->font().pointSizeF(), full->titleLabel()->font().pointSizeF());
    for (SettingsExplanationHeader* header : {plain, full}) {
        EXPECT_EQ(header->iconTile()->size(), QSize(32, 32));
        // QRect::right() is x + width - 1, hence the extra 1. A 32 wide tile at x = 20 has its
        // right edge at 51, and a title at 68 gives 68 - 51 - 1 = 16.
        EXPECT_EQ(header->titleLabel()->x() - header->iconTile()->geometry().right() - 1, 16);
        EXPECT_EQ(header->titleLabel()->y(), header->iconTile()->y());
        EXPECT_LE(header->titleLabel()->geometry().right(), header->band()->width());
    }
    // One line is about one font height and two lines about two, so 1.5 separates them without
    // depending on the exact font.
    EXPECT_GT(full->titleLabel()->height(), 1.5 * full->titleLabel()->fontMetrics().height()) << "wraps";
    // bottom() is one less than y + height, as with right() above.
    EXPECT_EQ(full->subtitleLabel()->y() - full->titleLabel()->geometry().bottom() - 1, 8);
    const QImage shot = HV::Testing::saveScreenshot(&window, QStringLiteral("SettingsExplanationHeader"));
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(full->iconTile()->mapTo(&window, QPoint()), full->iconTile()->size())));
}
