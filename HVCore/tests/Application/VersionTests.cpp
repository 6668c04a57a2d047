/*
 * Checks how Version reads text, orders and hashes its values and survives storage in a map, then
 * the prerelease rule and the raw values of Runtime. Most tests pass in every input themselves,
 * and the prerelease rule even takes its date as an argument, so the clock has no say in it. The
 * test of the current version is different: it depends on the application setup and on the
 * dictionary of the test binary.
 */
#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/Runtime.h"
#include "HVCore/Application/Version.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(Version, LenientParsing)
{
    struct Case
    {
        const char* text;
        Version expected;
    };
    // Parsing does not fail: a part without leading digits, or one too large, becomes 0 but keeps
    // its place. So "2.x.3" gives 2, 0, 3, while "3b2.1" keeps the 3 before the letter, and parts
    // after the third are dropped. A leading space is not skipped, hence 0 for " 4".
    const Case cases[] = {
        {"1", {1, 0, 0}},
        {"1.2", {1, 2, 0}},
        {"10.15.7", {10, 15, 7}},
        {"", {0, 0, 0}},
        {"2.x.3", {2, 0, 3}},
        {"3b2.1", {3, 1, 0}},
        {"-1.2.3", {-1, 2, 3}},
        {" 4.5", {0, 5, 0}},
        {"1..3", {1, 0, 3}},
        {"1.2.3.4.5", {1, 2, 3}},
        {"99999999999999999999.1", {0, 1, 0}},
        {"6.1.0-18-amd64", {6, 1, 0}},
        {"beta", {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Version(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(Version(QStringLiteral("4")).versionString(), QStringLiteral("4.0.0"));
}

TEST(Version, Ordering)
{
    // Parts compare as numbers; as text, "1.10.0" would sort before "1.9.9".
    EXPECT_GT(Version(QStringLiteral("1.10.0")), Version(QStringLiteral("1.9.9")));
    EXPECT_GT(Version(QStringLiteral("2.0.0")), Version(QStringLiteral("1.99.99")));
    EXPECT_LT(Version(1, 2, 3), Version(1, 2, 4));
    EXPECT_EQ(Version(QStringLiteral("1.2.3")), Version(1, 2, 3));
    EXPECT_NE(qHash(Version(1, 2, 3)), qHash(Version(3, 2, 1)));
}

TEST(Version, StoredForm)
{
    const QVariantMap stored = Version(1, 2, 3).toVariantMap();
    EXPECT_EQ(Version::fromVariantMap(stored), Version(1, 2, 3));
    QVariantMap withoutPatch = stored;
    withoutPatch.remove(QStringLiteral("patch"));
    EXPECT_EQ(Version::fromVariantMap(withoutPatch), std::nullopt);
    QVariantMap textPatch = stored;
    // The text "3" would convert to a number, yet the stored form demands the right type.
    textPatch.insert(QStringLiteral("patch"), QStringLiteral("3"));
    EXPECT_EQ(Version::fromVariantMap(textPatch), std::nullopt);
}

TEST(Version, PrereleaseRule)
{
    const QTimeZone zone = QTimeZone::utc();
    const auto at = [&](int month, int day, int hour = 12) {
        return QDateTime(QDate(2024, month, day), QTime(hour, 0), zone);
    };
    // The first case meets every condition; each later one changes a single input and turns the
    // answer to false.
    const std::optional<QString> built = QStringLiteral("14.5");
    EXPECT_TRUE(Version::isPrerelease(at(7, 15), Version(15, 0, 0), built));
    EXPECT_FALSE(Version::isPrerelease(at(7, 15), Version(15, 0, 1), built));
    EXPECT_FALSE(Version::isPrerelease(at(10, 1), Version(15, 0, 0), built));
    EXPECT_FALSE(Version::isPrerelease(at(7, 15), Version(15, 0, 0), QStringLiteral("15.0")));
    EXPECT_FALSE(Version::isPrerelease(at(6, 1, 0), Version(15, 0, 0), built));
    EXPECT_FALSE(Version::isPrerelease(at(7, 15), Version(15, 0, 0), std::nullopt));
}

TEST(Version, CurrentIsTheApplicationSetupsVersion)
{
    // The test binary's information dictionary gives the version "0.9".
    EXPECT_EQ(Version::current(), Version(0, 9, 0));
    EXPECT_EQ(Version::current(), Version(AppSetup().applicationVersionNumber()));
    // Builds record no platform version, so the running system is never
    // taken for a prerelease.
    EXPECT_FALSE(Version::isCurrentOSPrerelease());
}

TEST(Runtime, RawValues)
{
    EXPECT_EQ(Runtime::current(), Runtime(Runtime::Case::macOS));
    EXPECT_EQ(Runtime::fromRawValue(QStringLiteral("iOS")), Runtime(Runtime::Case::iOS));
    // Raw values match by exact case.
    EXPECT_EQ(Runtime::fromRawValue(QStringLiteral("MacOS")), std::nullopt);
    // An assertion, because first() below needs a list that is not empty.
    ASSERT_EQ(Runtime::allCases().size(), 2);
    EXPECT_EQ(Runtime::allCases().first().label(), QStringLiteral("macOS"));
    EXPECT_EQ(Runtime::allCases().first().id(), QStringLiteral("macOS"));
    EXPECT_FALSE(Runtime::current().isPrivate());
}
