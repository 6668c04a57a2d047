/*
 * Checks how a runtime maps to an idiom, and that raw values and displayed platform names are
 * separate: the current runtime has the raw value "macOS" but is displayed as "Linux".
 */
#include "HVCoreUI/Application/Runtime+Idiom.h"

#include <gtest/gtest.h>

TEST(RuntimeIdiom, MappingRawValuesAndPlatformNames)
{
    EXPECT_EQ(HV::idiom(Runtime::current()), RuntimeIdiom::Case::macOS);
    EXPECT_EQ(HV::idiom(Runtime::Case::iOS), RuntimeIdiom::Case::iOS);
    EXPECT_EQ(HV::idiom(Runtime::current()).rawValue(), QStringLiteral("macOS"));
    // The texts users and the usage events see name this system.
    EXPECT_EQ(HV::platformName(HV::idiom(Runtime::current())), QStringLiteral("Linux"));
    EXPECT_EQ(HV::platformName(RuntimeIdiom::Case::iPadOS), QStringLiteral("iPadOS"));

    struct Case
    {
        const char* rawValue;
        std::optional<RuntimeIdiom> idiom;
    };
    // Raw values are matched exactly, including case, so "ipados" and "MacOS" give nothing.
    // "Linux" gives nothing either, being a displayed name and not a raw value.
    const Case cases[] = {
        {"macOS", RuntimeIdiom::Case::macOS}, {"iOS", RuntimeIdiom::Case::iOS}, {"iPadOS", RuntimeIdiom::Case::iPadOS},
        {"ipados", std::nullopt},             {"MacOS", std::nullopt},          {"Linux", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RuntimeIdiom::fromRawValue(QString::fromLatin1(c.rawValue)), c.idiom) << c.rawValue;
}
