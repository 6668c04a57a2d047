/*
 * Checks the size and rectangle helpers and the conversions from double to whole numbers, mostly
 * with tables of inputs and expected results. Not-a-number, infinite and huge values are among the
 * inputs, because the results are meant to be defined for them as well.
 */
#include "HVCoreUI/Geometry/Geometry.h"
#include "HVCoreUI/Geometry/WholeNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Compares within a small tolerance, as scaling may leave rounding errors. A NaN in the result
// fails, since no comparison with NaN holds.
void expectSize(const QSizeF& actual, const QSizeF& expected, const char* label)
{
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << label;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << label;
}

void expectRect(const QRectF& actual, const QRectF& expected, const char* label)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << label;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << label;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << label;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << label;
}

} // namespace

TEST(Geometry, FittingKeepsProportionsAndScalesUpOnlyWhenAsked)
{
    // One factor serves both sides, and the tighter side decides it. For 300 x 100 in a box of 100
    // x 10 the factors would be 1/3 and 1/10; the smaller gives 30 x 10. With zero width only the
    // height counts: 50 grows to 100, and the width stays 0.
    const struct
    {
        const char* label;
        QSizeF size;
        QSizeF maximum;
        bool scalingUp;
        QSizeF expected;
    } cases[] = {
        {"smaller, kept", {50, 50}, {100, 100}, false, {50, 50}},
        {"smaller, scaled up", {50, 50}, {100, 100}, true, {100, 100}},
        {"wider than the box", {200, 100}, {100, 100}, false, {100, 50}},
        {"taller than the box", {100, 200}, {100, 100}, false, {50, 100}},
        // 100 is not below 100: the rule scales, and the result is the same.
        {"touching one side", {100, 50}, {100, 100}, false, {100, 50}},
        {"wide into a wide box", {300, 100}, {100, 10}, false, {30, 10}},
        {"zero width scaled up", {0, 50}, {100, 100}, true, {0, 100}},
        {"nothing scaled up gives no NaN", {0, 0}, {100, 100}, true, {0, 100}},
    };
    for (const auto& testCase : cases)
        expectSize(HV::Geometry::fitting(testCase.size, testCase.maximum, testCase.scalingUp), testCase.expected,
                   testCase.label);
}

TEST(Geometry, RectangleHelpers)
{
    const QRectF rect(10, 20, 100, 50);
    // The origin is scaled along with the size: (10, 20) becomes (20, 40), which puts the centre
    // at 20 + 200 / 2 = 120 and 40 + 100 / 2 = 90.
    const QRectF scaled = HV::Geometry::applyingScale(rect, 2);
    expectRect(scaled, {20, 40, 200, 100}, "scaled");
    EXPECT_EQ(HV::Geometry::center(scaled), QPointF(120, 90));
    // Qt's y grows downwards: the top half is the one with the smaller y.
    expectRect(HV::Geometry::topHalf(rect), {10, 20, 100, 25}, "top half");
    // Starts where the top half ends, at 20 + 25 = 45.
    expectRect(HV::Geometry::bottomHalf(rect), {10, 45, 100, 25}, "bottom half");
    // Whatever the centred rectangle's own origin.
    expectRect(HV::Geometry::centeringRectInSelf({0, 0, 100, 50}, {300, -7, 20, 10}), {40, 20, 20, 10}, "centred");
    EXPECT_EQ(HV::Geometry::maxSize(rect), 100);
    EXPECT_EQ(HV::Geometry::minSize(rect), 50);
    // A rectangle with a negative extent is measured in its normalized form.
    EXPECT_EQ(HV::Geometry::minSize(QRectF(0, 0, -30, 40)), 30);
    expectRect(HV::Geometry::rounded({0.5, 1.5, 2.5, 3.49}), {1, 2, 3, 3}, "rounded, halves away from zero");
    // NaN becomes 0, and 1e30 stops at the highest 64-bit integer, which as a double is 2 to the
    // power of 63.
    expectRect(HV::Geometry::rounded({-0.5, notANumber, 1e30, 2}), {-1, 0, 9.223372036854775807e18, 2}, "rounded, defined");
}

TEST(Geometry, SizeHelpers)
{
    EXPECT_TRUE(HV::Geometry::isZero({0, 0}));
    EXPECT_FALSE(HV::Geometry::isZero({0, 1}));
    EXPECT_EQ(HV::Geometry::square(7), QSizeF(7, 7));
    EXPECT_EQ(HV::Geometry::area({3, 4}), 12);
    // Toward zero means that -2.7 becomes -2; rounding down would give -3.
    expectSize(HV::Geometry::integral({2.7, -2.7}), {2, -2}, "toward zero");
    expectSize(HV::Geometry::integral({notANumber, infinity}), {0, 9.223372036854775807e18}, "defined for any input");
}

TEST(WholeNumbers, ConversionsAreDefinedForEveryInput)
{
    // Casting a double that is out of range, or NaN, to an integer is undefined in C++, so the
    // conversion has to settle these values before the cast: NaN gives 0, the others the nearest
    // limit. The halves show the two modes apart: -0.5 truncates to 0 but rounds to -1.
    const struct
    {
        double value;
        int truncated;
        int rounded;
    } cases[] = {
        {2.9, 2, 3},
        {-2.9, -2, -3},
        {-0.5, 0, -1},
        {0.5, 0, 1},
        {notANumber, 0, 0},
        {infinity, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-infinity, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
        {1e20, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-1e20, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(HV::truncatedToInteger<int>(testCase.value), testCase.truncated) << testCase.value;
        EXPECT_EQ(HV::roundedToInteger<int>(testCase.value), testCase.rounded) << testCase.value;
    }
    // The highest 64-bit integer rounds up as a double; it still converts.
    EXPECT_EQ(HV::truncatedToInteger<long long>(9.3e18), std::numeric_limits<long long>::max());
    // Limited to the range of the type and not wrapped around: 300 gives 255, where keeping only
    // the low eight bits would give 44.
    EXPECT_EQ(HV::truncatedToInteger<unsigned char>(-3.0), 0);
    EXPECT_EQ(HV::truncatedToInteger<unsigned char>(300.0), 255);
}
