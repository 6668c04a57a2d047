/*
 * Checks durations spelled out in words, fixing the core library's language to English first
 * because the expected texts are English.
 */
#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Localization/HVLocalizationCenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(TimeUtilitiesLocalized, SpelledOutDurations)
{
    // The test process runs with English as the core library's language.
    if (HVLocalizationCenter::shared().localizationIdentifier(HVBundle::core()) != QStringLiteral("en"))
        HVLocalizationCenter::shared().setCurrentLocalizationIdentifier(QStringLiteral("en"));
    struct Case
    {
        double seconds;
        const char* expected;
    };
    // Fractions are cut, not rounded, and parts that are zero are left out, so under one second
    // the text is empty. 7322 is 2 × 3600 + 2 × 60 + 2. Hours are the largest unit: 360000 seconds
    // stay 100 hours. Negative, non-finite and too large inputs share one fixed text.
    const Case cases[] = {
        {0, ""},
        {0.9, ""},
        {1, "1 second"},
        {59.99, "59 seconds"},
        {60, "1 minute"},
        {61, "1 minute 1 second"},
        {119, "1 minute 59 seconds"},
        {120, "2 minutes"},
        {3600, "1 hour"},
        {3605, "1 hour 5 seconds"},
        {3660, "1 hour 1 minute"},
        {7199, "1 hour 59 minutes 59 seconds"},
        {7200, "2 hours"},
        {7322, "2 hours 2 minutes 2 seconds"},
        {360000, "100 hours"},
        {-5, "1 second"},
        {std::numeric_limits<double>::infinity(), "1 second"},
        {std::nan(""), "1 second"},
        {9223372036854775808.0, "1 second"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeUtilities::localizedTimeString(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}
