/*
 * Checks the conversion between seconds and clock texts in both directions, and the rounding of
 * times to a multiple of a base. Most tests walk a table of inputs and expected results, with the
 * failing input printed beside a mismatch. The tables lean on the edges: truncation, non-finite
 * numbers, values around 2^63 and malformed text. One test feeds formatted texts back to the
 * parser, tying the two directions together.
 */
#include "HVCore/Foundation/TimeUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Direction = TimeUtilities::RoundingDirection;

TEST(TimeUtilities, ClockTexts)
{
    struct Case
    {
        double seconds;
        bool skipHoursWhenZero;
        bool includeMilliseconds;
        // Selects the digits after the point: 1000 gives three, while 100, 60 and 10 all give two.
        int base;
        QString expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // 3725.5 is 1 × 3600 + 2 × 60 + 5.5. Digits beyond the last shown are cut, so 2.9999 reads
    // 02.999 and never rolls over to 3. Skipping hours applies only when they are zero, and the
    // hours field widens past two digits when needed.
    const Case cases[] = {
        {3725.5, true, true, 1000, QStringLiteral("01:02:05.500")},
        {65, false, false, 1000, QStringLiteral("00:01:05")},
        {65, true, false, 1000, QStringLiteral("01:05")},
        {65.25, true, true, 100, QStringLiteral("01:05.25")},
        {65.25, true, true, 60, QStringLiteral("01:05.25")},
        {65.25, true, true, 10, QStringLiteral("01:05.25")},
        {65.25, false, true, 1000, QStringLiteral("00:01:05.250")},
        {2.9999, true, true, 1000, QStringLiteral("00:02.999")},
        {2.9999, true, true, 100, QStringLiteral("00:02.99")},
        {0, true, false, 1000, QStringLiteral("00:00")},
        {0, false, true, 1000, QStringLiteral("00:00:00.000")},
        {59.999, true, false, 1000, QStringLiteral("00:59")},
        {3599, true, false, 1000, QStringLiteral("59:59")},
        {3600, true, false, 1000, QStringLiteral("01:00:00")},
        {360000, false, false, 1000, QStringLiteral("100:00:00")},
        {360000, true, true, 1000, QStringLiteral("100:00:00.000")},
        // Negative, not finite and too large: a fixed text whatever the flags.
        {-0.5, false, true, 1000, QStringLiteral("00:00")},
        {-3600, false, false, 100, QStringLiteral("00:00")},
        {nan, false, true, 1000, QStringLiteral("00:00")},
        {infinity, false, true, 1000, QStringLiteral("00:00")},
        {-infinity, true, false, 1000, QStringLiteral("00:00")},
        {9223372036854775808.0, false, false, 1000, QStringLiteral("00:00")},
        {1e300, false, true, 100, QStringLiteral("00:00")},
        // The largest double below 2^63 still has a clock text.
        {9223372036854774784.0, false, true, 1000, QStringLiteral("2562047788015215:13:04.000")},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(TimeUtilities::timeString(testCase.seconds, testCase.skipHoursWhenZero, testCase.includeMilliseconds,
                                            testCase.base),
                  testCase.expected)
            << testCase.seconds;
}

TEST(TimeUtilities, Rounding)
{
    struct Case
    {
        double time;
        Direction direction;
        qint64 base;
        double expected;
    };
    // Only the whole seconds decide. For nearest, 12 leaves 2 over base 5 and goes up to 15, while
    // 11 leaves 1 and goes down to 10. When the whole part is already a multiple, the time returns
    // with its fraction: 10.7 stays 10.7. A base of zero or less gives 0. 2^63 leaves 1 over 7, so
    // its ceiling adds 6.
    const Case cases[] = {
        {12, Direction::nearest, 5, 15},   {12.7, Direction::nearest, 5, 15}, {11, Direction::nearest, 5, 10},
        {14, Direction::nearest, 4, 16},   {13, Direction::nearest, 4, 12},   {10.7, Direction::floor, 5, 10.7},
        {10.7, Direction::ceiling, 5, 10.7}, {12.2, Direction::ceiling, 5, 15}, {12.2, Direction::floor, 5, 10},
        {7, Direction::floor, 1, 7},       {-0.5, Direction::ceiling, 5, -0.5}, {12, Direction::nearest, -5, 0},
        {12, Direction::nearest, 0, 0},    {-1, Direction::floor, 5, 0},      {-100, Direction::ceiling, 5, 0},
        {std::numeric_limits<double>::quiet_NaN(), Direction::floor, 5, 0},
        {std::numeric_limits<double>::infinity(), Direction::ceiling, 5, 0},
        {1e19, Direction::floor, 5, 0},
        {9223372036854775808.0, Direction::ceiling, 7, 9223372036854775808.0 + 6},
    };
    for (const Case& testCase : cases)
        EXPECT_DOUBLE_EQ(TimeUtilities::round(testCase.time, testCase.direction, testCase.base), testCase.expected)
            << testCase.time << " " << int(testCase.direction) << " " << testCase.base;

    // Raw numbers map to directions, and a number outside 0 to 2 yields no value, not a default.
    EXPECT_EQ(TimeUtilities::roundingDirection(0), Direction::floor);
    EXPECT_EQ(TimeUtilities::roundingDirection(1), Direction::nearest);
    EXPECT_EQ(TimeUtilities::roundingDirection(2), Direction::ceiling);
    EXPECT_EQ(TimeUtilities::roundingDirection(3), std::nullopt);
    EXPECT_EQ(TimeUtilities::roundingDirection(-1), std::nullopt);
}

TEST(TimeUtilities, ParsesClockTexts)
{
    struct Case
    {
        QString text;
        double expected;
    };
    // Parts weigh 3600, 60 and 1 from the right: 1:02:03.250 is 3600 + 120 + 3.25. A part may
    // exceed 59, so 0:75 is 75. Malformed text yields 0, the same as a real zero, so callers
    // cannot tell them apart.
    const Case cases[] = {
        {QStringLiteral("1:02:03.250"), 3723.25},
        {QStringLiteral("75"), 75},
        {QStringLiteral("02:03"), 123},
        {QStringLiteral("01:02:05.500"), 3725.5},
        // The digits after the point are a decimal fraction of a second.
        {QStringLiteral("0:10.5"), 10.5},
        {QStringLiteral("1.5"), 1.5},
        {QStringLiteral("1.500"), 1.5},
        {QStringLiteral("1.5000"), 1.5},
        {QStringLiteral("1.05"), 1.05},
        {QStringLiteral("01:05.25"), 65.25},
        {QStringLiteral("100:00:00"), 360000},
        {QStringLiteral("0:75"), 75},
        // Not times.
        {QStringLiteral("abc"), 0},
        {QString(), 0},
        {QStringLiteral("1:2:3:4"), 0},
        {QStringLiteral("1::2"), 0},
        {QStringLiteral("-5"), 0},
        {QStringLiteral("1.5.2"), 0},
        {QStringLiteral(" 5"), 0},
        {QStringLiteral("5."), 0},
        {QStringLiteral("1:02\n3"), 0},
        {QStringLiteral("\u0661:\u0662"), 0},
    };
    for (const Case& testCase : cases)
        EXPECT_DOUBLE_EQ(TimeUtilities::time(testCase.text), testCase.expected) << testCase.text.toStdString();
}

TEST(TimeUtilities, ClockTextsReadBack)
{
    // Quarters and halves are exact both in binary and in two decimal digits, so the cutting done
    // by the formatter loses nothing in either base.
    for (double seconds : {0.0, 0.5, 59.25, 3725.5, 86399.75, 360000.75}) {
        for (int base : {1000, 100}) {
            const QString text = TimeUtilities::timeString(seconds, true, true, base);
            EXPECT_DOUBLE_EQ(TimeUtilities::time(text), seconds) << text.toStdString();
        }
    }
}

TEST(TimeUtilities, HugeTextsDoNotFail)
{
    // A million digits exceed the range of a double, so the result is infinity, not an error or 0.
    const QString digits(1'000'000, QLatin1Char('7'));
    EXPECT_EQ(TimeUtilities::time(digits), std::numeric_limits<double>::infinity());
    // One bad part spoils the whole text, however large the parts before it.
    EXPECT_EQ(TimeUtilities::time(digits + QStringLiteral(":x")), 0);
    // A long fraction converges on 7/9 instead of overflowing.
    EXPECT_DOUBLE_EQ(TimeUtilities::time(QStringLiteral("1.") + digits), 1.0 + 0.7777777777777778);
}
