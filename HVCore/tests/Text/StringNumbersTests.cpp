#include "HVCore/Text/StringProtocol+Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using HV::StringProtocol::doubleValue;
using HV::StringProtocol::hexValue;
using HV::StringProtocol::integerValue;

TEST(StringNumbers, LenientReadingTable)
{
    struct Case
    {
        QString text;
        double doubleValue;
        qint64 integerValue;
        std::optional<qint64> hexValue; // absent: more hex digits than 64 bits hold
    };
    const Case cases[] = {
        {QStringLiteral("12abc"), 12.0, 12, 76476},
        {QStringLiteral(" 3.5"), 0.0, 0, 0},
        {QStringLiteral("3.5 "), 3.5, 3, 3},
        {QStringLiteral("-0x1F"), -31.0, 0, 0},
        {QStringLiteral("0x1F"), 31.0, 0, 31},
        {QString(), 0.0, 0, 0},
        {QStringLiteral("+7"), 7.0, 7, 0},
        {QStringLiteral("-42x"), 0.0, 0, 0},
        {QStringLiteral("1e3"), 1000.0, 1, 483},
        {QStringLiteral("1e3x"), 1.0, 1, 483},
        {QStringLiteral("1.2.3"), 1.2, 1, 1},
        {QStringLiteral("3,5"), 3.0, 3, 3},
        {QStringLiteral("."), 0.0, 0, 0},
        {QStringLiteral(".5"), 0.5, 0, 0},
        {QStringLiteral("5."), 5.0, 5, 5},
        {QStringLiteral("-42"), -42.0, -42, 0},
        {QStringLiteral("0x1.8p1"), 3.0, 0, 1},
        {QStringLiteral("\t1"), 0.0, 0, 0},
        {QStringLiteral("1\n"), 1.0, 1, 1},
        {QStringLiteral("x0X00ff"), 0.0, 0, 255},
        {QStringLiteral("garbage"), 0.0, 0, 0},
        {QStringLiteral("-"), 0.0, 0, 0},
        {QStringLiteral("+"), 0.0, 0, 0},
        {QStringLiteral("9223372036854775807"), 9223372036854775807.0, std::numeric_limits<qint64>::max(),
         std::nullopt},
        {QStringLiteral("-9223372036854775808"), -9223372036854775808.0, std::numeric_limits<qint64>::min(), 0},
        {QStringLiteral("9223372036854775808"), 9223372036854775808.0, 0, std::nullopt},
        {QStringLiteral("99999999999999999999"), 1e20, 0, std::nullopt},
        {QStringLiteral("7fffffffffffffff"), 7.0, 7, std::numeric_limits<qint64>::max()},
        // A NUL inside ends nothing early: the whole text is not a number.
        {QString::fromUtf16(u"12\u0000" "5", 4), 12.0, 12, 0x12},
        // Digits outside ASCII are not digits.
        {QStringLiteral("\u0663"), 0.0, 0, 0},
        {QStringLiteral("\uFF17"), 0.0, 0, 0},
        // A digit with a combining mark counts by its first unit and then spoils the run.
        {QStringLiteral("1\u20E3"), 0.0, 0, 0},
        {QStringLiteral("5\u0301x"), 0.0, 0, 0},
        // Characters outside the Basic Multilingual Plane end the run.
        {QStringLiteral("7\U0001F600"), 7.0, 7, 7},
    };
    for (const Case& testCase : cases) {
        const std::string label = testCase.text.toStdString();
        EXPECT_DOUBLE_EQ(doubleValue(testCase.text), testCase.doubleValue) << label;
        EXPECT_EQ(integerValue(testCase.text), testCase.integerValue) << label;
        if (testCase.hexValue) {
            EXPECT_EQ(hexValue(testCase.text), *testCase.hexValue) << label;
        }
    }
}

TEST(StringNumbers, SpecialFloatingPointWords)
{
    EXPECT_EQ(doubleValue(u"inf"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(doubleValue(u"-Infinity"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(doubleValue(u"NaN")));
    EXPECT_TRUE(std::isnan(doubleValue(u"nan(123)")));
    EXPECT_EQ(integerValue(u"inf"), 0);
    EXPECT_EQ(hexValue(u"inf"), 0);
    EXPECT_EQ(doubleValue(u"1e-400"), 0.0);
}

TEST(StringNumbers, SlicesOfTextReadLikeWholeTexts)
{
    const QString line = QStringLiteral("fps=29.97 bitrate=1500kbits/s");
    EXPECT_DOUBLE_EQ(doubleValue(QStringView(line).sliced(4, 5)), 29.97);
    EXPECT_EQ(integerValue(QStringView(line).sliced(18)), 1500);
    EXPECT_EQ(hexValue(QStringView(line).sliced(18, 4)), 0x1500);
}

TEST(StringNumbers, HugeTextsDoNotFail)
{
    const QString digits(1'000'000, QLatin1Char('9'));
    EXPECT_EQ(doubleValue(digits), std::numeric_limits<double>::infinity());
    EXPECT_EQ(integerValue(digits), 0);
    hexValue(digits);
    HV::String::octalValue(digits);
    const QString junk = QString(500'000, QChar(0xD800)) + QStringLiteral("x");
    EXPECT_EQ(doubleValue(junk), 0.0);
    EXPECT_EQ(integerValue(junk), 0);
    EXPECT_EQ(hexValue(junk), 0);
}

TEST(StringNumbers, WholeIntegerValueTakesOnlyTheWholeText)
{
    struct Case
    {
        const char* text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"+12", 12},
        {"-1", -1},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"12abc", std::nullopt},
        {" 1", std::nullopt},
        {"1.0", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HV::StringProtocol::wholeIntegerValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(StringNumbers, OctalValue)
{
    struct Case
    {
        QString text;
        qint64 expected;
    };
    const Case cases[] = {
        {QStringLiteral("17"), 15},  {QStringLiteral("0755"), 493}, {QStringLiteral("78"), 7},
        {QStringLiteral("8"), 0},    {QString(), 0},                {QStringLiteral(" 7"), 0},
        {QStringLiteral("-7"), 0},   {QStringLiteral("0o7"), 0},    {QStringLiteral("7\u0301"), 0},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(HV::String::octalValue(testCase.text), testCase.expected) << testCase.text.toStdString();
}

TEST(StringNumbers, FourCharCodeValue)
{
    EXPECT_EQ(HV::String::fourCharCodeValue(QStringLiteral("WAVE")), 1463899717);
    EXPECT_EQ(HV::String::fourCharCodeValue(QStringLiteral("ftyp")), 0x66747970);
    EXPECT_EQ(HV::String::fourCharCodeValue(QString()), 0);
    EXPECT_EQ(HV::String::fourCharCodeValue(QStringLiteral("\u6f22")), 0);
    // Mac OS Roman bytes, not Latin-1 ones: "é" is 0x8E there.
    EXPECT_EQ(HV::String::fourCharCodeValue(QStringLiteral("caf\u00e9")), 0x6361668E);
    // Only the last eight bytes stay in the value.
    EXPECT_EQ(HV::String::fourCharCodeValue(QStringLiteral("XABCDEFGH")), 0x4142434445464748);
}
