#include "TalvoUIKit/Editors/NumberTexts.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using EditorTesting::localeText;
using namespace TalvoUIKit::NumberTexts;

// Whole numbers are grouped as the locale groups them and read back grouped
// or not; whole numbers beyond 64 bits read as the nearest bound, anything
// that is no whole number as nothing.
TEST(NumberTexts, WholeNumbersInTheCurrentLocale)
{
    EXPECT_EQ(integerText(128000), localeText("128,000", "128.000"));
    EXPECT_EQ(integerText(-1500), localeText("-1,500", "-1.500"));
    EXPECT_EQ(integerText(999), QStringLiteral("999"));

    const qint64 highest = std::numeric_limits<qint64>::max();
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const struct
    {
        QString text;
        std::optional<qint64> value;
    } cases[] = {
        {QStringLiteral("128000"), 128000},
        {localeText("128,000", "128.000"), 128000},
        {QStringLiteral("  42 "), 42},
        {QStringLiteral("-7"), -7},
        {QStringLiteral("99999999999999999999"), highest},
        {QStringLiteral("-99999999999999999999"), lowest},
        {localeText("12.5", "12,5"), std::nullopt},
        {QStringLiteral("1e5"), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(integerValue(entry.text), entry.value) << entry.text.toStdString();
}

// Real numbers show at most two fraction digits and no trailing zeros.
TEST(NumberTexts, RealNumbersWithAtMostTwoFractionDigits)
{
    EXPECT_EQ(decimalText(0.333), localeText("0.33", "0,33"));
    EXPECT_EQ(decimalText(0.5), localeText("0.5", "0,5"));
    EXPECT_EQ(decimalText(2), QStringLiteral("2"));
    EXPECT_EQ(decimalText(23.98), localeText("23.98", "23,98"));
    EXPECT_EQ(decimalText(-0.001), QStringLiteral("0"));
    EXPECT_EQ(decimalText(1234.5), localeText("1,234.5", "1.234,5"));

    EXPECT_EQ(decimalValue(localeText("12.5", "12,5")), std::optional<double>(12.5));
    EXPECT_EQ(decimalValue(QStringLiteral("-3")), std::optional<double>(-3));
    EXPECT_EQ(decimalValue(QStringLiteral("x1")), std::nullopt);
}
