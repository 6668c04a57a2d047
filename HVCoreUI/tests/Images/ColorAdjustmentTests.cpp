#include "HVCoreUI/Images/Color+Adjustment.h"

#include <gtest/gtest.h>

TEST(ColorAdjustment, LighterAndDarkerBoundOnlyInTheirDirection)
{
    const QColor lighter = HV::Color::lighter(QColor::fromRgbF(0.9F, 0.1F, 0.5F, 0.25F), 0.2);
    EXPECT_FLOAT_EQ(lighter.redF(), 1.0F);
    EXPECT_NEAR(lighter.greenF(), 0.3, 1e-4);
    EXPECT_NEAR(lighter.blueF(), 0.7, 1e-4);
    EXPECT_NEAR(lighter.alphaF(), 0.25, 1e-4); // the colour's own opacity
    const QColor darker = HV::Color::darker(QColor::fromRgbF(0.5F, 0.1F, 0.9F), 0.2);
    EXPECT_NEAR(darker.redF(), 0.3, 1e-4);
    EXPECT_FLOAT_EQ(darker.greenF(), 0.0F);
    EXPECT_NEAR(darker.blueF(), 0.7, 1e-4);
    // An amount of 0 gives the colour itself, not even converted to RGB.
    const QColor hsv = QColor::fromHsv(120, 200, 100);
    EXPECT_EQ(HV::Color::lighter(hsv, 0).spec(), QColor::Hsv);
    EXPECT_EQ(HV::Color::lighter(hsv, 0), hsv);
    // A negative lighter is a darker.
    EXPECT_EQ(HV::Color::lighter(QColor(100, 100, 100), -0.1), HV::Color::darker(QColor(100, 100, 100), 0.1));
}
