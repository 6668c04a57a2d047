#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/Debugging.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The test binary's own generated information dictionary.
TEST(ApplicationSetup, ReadsTheGeneratedInformationDictionary)
{
    const ApplicationSetup& setup = AppSetup();
    EXPECT_EQ(setup.applicationIdentifier(), QStringLiteral("com.halvard.HVCoreTests"));
    EXPECT_EQ(setup.applicationVersionNumber(), QStringLiteral("0.9"));
    EXPECT_EQ(setup.applicationBuildNumber(), QStringLiteral("7"));
    EXPECT_EQ(setup.buildType().rawValue, QStringLiteral("Direct"));
    EXPECT_FALSE(setup.buildType().isAppStore());
    ASSERT_TRUE(setup.buildDate().has_value());
    EXPECT_GT(*setup.buildDate(), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(setup.isRunningAsMainApplication());
    EXPECT_NE(setup.applicationStateProvider(), nullptr);
    EXPECT_EQ(&ApplicationSetup::shared(), &AppSetup());
}

TEST(ApplicationSetup, MissingOrMistypedEntriesTakeTheirFallbacks)
{
    const ApplicationSetup empty({}, nullptr);
    EXPECT_EQ(empty.applicationVersionNumber(), QStringLiteral("1.0"));
    EXPECT_EQ(empty.applicationBuildNumber(), QStringLiteral("0"));
    EXPECT_TRUE(empty.buildType().isAppStore());
    EXPECT_FALSE(empty.buildDate().has_value());

    const ApplicationSetup mistyped({{QStringLiteral("CFBundleVersion"), qlonglong(12)},
                                     {QStringLiteral("HVBuildDate"), QStringLiteral("2024-01-01")},
                                     {QStringLiteral("HVBuildType"), QStringLiteral("appstore")},
                                     {QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL")}},
                                    nullptr);
    EXPECT_EQ(mistyped.applicationBuildNumber(), QStringLiteral("0"));
    EXPECT_FALSE(mistyped.buildDate().has_value());
    EXPECT_EQ(mistyped.buildType().rawValue, QStringLiteral("appstore"));
    EXPECT_FALSE(mistyped.buildType().isAppStore());
    EXPECT_TRUE(mistyped.isRunningAsMainApplication());
}

TEST(Debugging, ArgumentsHoldTheExecutableAndNoDebugFlag)
{
    bool hasExecutable = false;
    for (const QString& argument : Debugging::arguments())
        hasExecutable = hasExecutable || argument.endsWith(QStringLiteral("HVCoreTests"));
    EXPECT_TRUE(hasExecutable);
    EXPECT_FALSE(Debugging::isRunningInDebugMode());
}

} // namespace
