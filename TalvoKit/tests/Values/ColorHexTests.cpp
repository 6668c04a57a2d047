#include "TalvoKit/Values/Color+Hex.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ColorHex, TextsGiveTheirColoursOrNone)
{
    const struct
    {
        const char* text;
        std::optional<QColor> expected;
    } cases[] = {
        {"#FF000080", QColor(255, 0, 0, 128)},
        {"FF0000", QColor(255, 0, 0, 255)},
        {"00ff00FF", QColor(0, 255, 0, 255)},
        {"#0000FF", QColor(0, 0, 255, 255)},
        {"F00", std::nullopt},       // three digits
        {"##FF0000", std::nullopt},  // only one "#" is dropped: seven characters remain
        {"GGGGGG", std::nullopt},    // no hexadecimal digits
        {"FF00 0", std::nullopt},    // a blank is no digit
        {"+F0000", std::nullopt},    // nor a sign
        {"FF00000", std::nullopt},   // seven digits
        {"", std::nullopt},
        {"\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4\xd9\xa5\xd9\xa6", std::nullopt}, // Arabic-Indic digits
    };
    for (const auto& testCase : cases) {
        const std::optional<QColor> colour = HV::Color::fromHexString(QString::fromUtf8(testCase.text));
        ASSERT_EQ(colour.has_value(), testCase.expected.has_value()) << testCase.text;
        if (!colour)
            continue;
        EXPECT_EQ(colour->spec(), QColor::Rgb) << testCase.text;
        EXPECT_EQ(colour->rgba(), testCase.expected->rgba()) << testCase.text;
    }
    // Each pair is divided by 255: 0x80 is 128/255.
    EXPECT_NEAR(HV::Color::fromHexString(QStringLiteral("FF000080"))->alphaF(), 128.0 / 255.0, 1e-6);
}

TEST(ColorHex, HexStringTruncatesEachComponent)
{
    const struct
    {
        QColor color;
        const char* expected;
    } cases[] = {
        {QColor::fromRgbF(1.0F, 0.5F, 0.0F), "FF7F00"}, // 0.5 × 255 = 127.5 becomes 127
        {QColor(255, 127, 0), "FF7F00"},               // 8-bit components stay exact
        {QColor(0, 0, 0, 0), "000000"},                // no opacity in the text
        {QColor::fromRgbF(0.999F, 0.001F, 0.2F), "FE0033"},
        {QColor::fromHsv(0, 255, 255), "FF0000"},      // converted to RGB first
        {QColor(), "000000"},                          // an invalid colour gives black
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(HV::Color::hexString(testCase.color), QString::fromLatin1(testCase.expected)) << testCase.expected;
    // Every 8-bit colour survives the round trip through its text.
    for (int value = 0; value < 256; ++value) {
        const QColor color(value, 255 - value, value / 2);
        EXPECT_EQ(HV::Color::fromHexString(HV::Color::hexString(color))->rgb(), color.rgb()) << value;
    }
}
