/*
 * Checks how a version is written as text and when it counts as a future beta, judged against the
 * text stored under "DTPlatformVersion" in a dictionary. Missing or unusable information must lead
 * to a plain true or false, not to a failure.
 */
#include "HVCore/Foundation/OperatingSystemVersionExtensions.h"

#include <gtest/gtest.h>

using HV::OperatingSystemVersion;

TEST(OperatingSystemVersion, VersionStringHasThreeParts)
{
    EXPECT_EQ(OperatingSystemVersion::bigSur().versionString(), QStringLiteral("11.0.0"));
    // Parts left out count as 0 and are still written.
    EXPECT_EQ(OperatingSystemVersion(13, 4).versionString(), QStringLiteral("13.4.0"));
    EXPECT_EQ(OperatingSystemVersion(14, 2, 1).versionString(), QStringLiteral("14.2.1"));
    EXPECT_EQ(OperatingSystemVersion::monterey(), OperatingSystemVersion(12, 0, 0));
    EXPECT_EQ(OperatingSystemVersion::ventura().majorVersion, 13);
}

TEST(OperatingSystemVersion, FutureBetaVersion)
{
    struct Case
    {
        std::optional<QVariantMap> dictionary;
        OperatingSystemVersion version;
        bool expected;
    };
    // Takes a QVariant and not a string, so that a case can also store a number under the key.
    const auto built = [](const QVariant& platformVersion) {
        return std::optional<QVariantMap>(QVariantMap{{QStringLiteral("DTPlatformVersion"), platformVersion}});
    };
    // Against "15.2", 16.0.0 is a future version, but 16.0.1 and 16.1.0 are not, because their
    // later parts are not 0; 15.0.0 is not, because its major version is no higher. With two or
    // three parts of which one is no integer, as in "15.x", the answer is true even for 10.3.0.
    // Any other number of parts gives false.
    const Case cases[] = {
        {built(QStringLiteral("15.2")), {16, 0, 0}, true},
        {built(QStringLiteral("15.2")), {16, 0, 1}, false},
        {built(QStringLiteral("15.2")), {16, 1, 0}, false},
        {built(QStringLiteral("15.2")), {15, 0, 0}, false},
        {built(QStringLiteral("15.2.1")), {17, 0, 0}, true},
        {built(QStringLiteral("+15.0")), {16, 0, 0}, true},
        // Parts that are not integers.
        {built(QStringLiteral("15.x")), {15, 0, 0}, true},
        {built(QStringLiteral("15.")), {10, 3, 0}, true},
        {built(QStringLiteral(" 15.2")), {10, 3, 0}, true},
        // Not two or three parts.
        {built(QStringLiteral("15")), {16, 0, 0}, false},
        {built(QStringLiteral("15.2.1.4")), {16, 0, 0}, false},
        // No text under the key.
        {built(15.2), {16, 0, 0}, false},
        {std::optional<QVariantMap>(QVariantMap()), {16, 0, 0}, false},
        {std::nullopt, {16, 0, 0}, false},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(testCase.version.isFutureBetaVersion(testCase.dictionary), testCase.expected)
            << testCase.version.versionString().toStdString() << " "
            << (testCase.dictionary ? testCase.dictionary->value(QStringLiteral("DTPlatformVersion")).toString().toStdString()
                                    : std::string("absent"));
}

TEST(OperatingSystemVersion, FutureBetaVersionOfTheRunningProgramNeverFails)
{
    // 99.0.0 has the same form as the versions accepted above, yet for the test program itself the
    // answer must be false.
    EXPECT_FALSE(OperatingSystemVersion(99, 0, 0).isFutureBetaVersion());
}
