/*
 * Checks the numeric helpers: the test for whole numbers, clamping to a closed range, and
 * converting the bounds of ranges to another number type. Rounding is tolerated in a conversion,
 * but a bound outside the target type ends the process.
 */
#include "HVCore/Foundation/NumberExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NumberExtensions, IsIntegral)
{
    EXPECT_TRUE(HV::FloatingPoint::isIntegral(3.0));
    EXPECT_FALSE(HV::FloatingPoint::isIntegral(3.5));
    // Being integral does not mean fitting into an integer type.
    EXPECT_TRUE(HV::FloatingPoint::isIntegral(1e300));
    EXPECT_TRUE(HV::FloatingPoint::isIntegral(-0.0));
    EXPECT_TRUE(HV::FloatingPoint::isIntegral(0.0f));
    EXPECT_FALSE(HV::FloatingPoint::isIntegral(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(HV::FloatingPoint::isIntegral(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(HV::FloatingPoint::isIntegral(-std::numeric_limits<float>::infinity()));
    // The quotient is about 29.97.
    EXPECT_FALSE(HV::FloatingPoint::isIntegral(30000.0 / 1001.0));
}

TEST(NumberExtensions, Clamped)
{
    const HV::ClosedRange<int> range{0, 3};
    EXPECT_EQ(HV::Numeric::clamped(5, range), 3);
    EXPECT_EQ(HV::Numeric::clamped(-1, range), 0);
    EXPECT_EQ(HV::Numeric::clamped(2, range), 2);
    EXPECT_DOUBLE_EQ(HV::Numeric::clamped(1.5, HV::ClosedRange<double>{0.0, 1.0}), 1.0);
    EXPECT_EQ(HV::Numeric::clamped(7, HV::ClosedRange<int>{7, 7}), 7);
}

TEST(NumberExtensions, RangeConversion)
{
    const HV::ClosedRange<qint64> closed{-5, 300};
    EXPECT_EQ(closed.converted<int>(), (HV::ClosedRange<int>{-5, 300}));
    const HV::ClosedRange<double> asDouble = closed.converted<double>();
    EXPECT_DOUBLE_EQ(asDouble.lowerBound, -5.0);
    EXPECT_DOUBLE_EQ(asDouble.upperBound, 300.0);

    // The bounds are converted one by one; their order is not checked again.
    const HV::Range<int> reversed{10, 2};
    EXPECT_EQ(reversed.converted<qint64>(), (HV::Range<qint64>{10, 2}));
    const HV::Range<quint64> large{0, std::numeric_limits<quint64>::max()};
    // A float cannot hold this maximum exactly; the bound is rounded to the nearest float and
    // accepted.
    EXPECT_FLOAT_EQ(large.converted<float>().upperBound, 1.8446744e19f);
    // Range leaves out its upper bound, ClosedRange includes it.
    EXPECT_TRUE((HV::Range<int>{0, 3}).contains(2));
    EXPECT_FALSE((HV::Range<int>{0, 3}).contains(3));
    EXPECT_TRUE((HV::ClosedRange<int>{0, 3}).contains(3));
}

TEST(NumberExtensionsDeathTest, RangeConversionStopsOnAnUnrepresentableBound)
{
    const HV::ClosedRange<int> range{0, 300};
    // The lower bound 0 fits, but 300 is above the qint8 maximum of 127. EXPECT_DEATH runs the
    // conversion in a child process and matches its error output.
    EXPECT_DEATH(range.converted<qint8>(), "does not fit");
}
