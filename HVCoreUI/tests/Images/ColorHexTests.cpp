#include "HVCoreUI/Images/Color+Hex.h"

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
