/*
 * Checks the conversion between seconds and clock texts, and the stored form, equality and hash of
 * the format. The optional maximum limits what parsing returns but not what formatting prints. A
 * format and its parse strategy carry the same maximum, and both can be written to JSON and read
 * back.
 */
#include "Talvo_4/Shared/TimeFormat.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

struct ParseCase
{
    const char* text;
    // No value means no limit, which is different from a limit of 0.
    std::optional<double> maximum;
    double seconds;
};

} // namespace

TEST(TimeFormat, ParsesSecondsAndClockTextsCappedAtTheMaximum)
{
    // Fields count from the right in sixties: "1:02:03" is 3600 + 2 * 60 + 3 = 3723. Text that
    // cannot be read as a whole gives 0, and the limit applies to that 0 as well, so "abc" with a
    // maximum of -1 gives -1.
    const ParseCase cases[] = {
        {"90", std::nullopt, 90},
        {"0090", std::nullopt, 90},
        {"1:30", std::nullopt, 90},
        {"1:02:03", std::nullopt, 3723},
        {"01:30.500", std::nullopt, 90.5},
        {"1:30.5", std::nullopt, 90.5},
        {"90.5", std::nullopt, 90.5},
        {"", std::nullopt, 0},
        {" 90", std::nullopt, 0},
        {"1:2:3:4", std::nullopt, 0},
        {"-5", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {"90", 60, 60},
        {"2:00", 60, 60},
        {"30", 60, 30},
        {"abc", 60, 0},
        {"abc", -1, -1},
    };
    for (const ParseCase& testCase : cases) {
        const TimeFormat format{testCase.maximum};
        EXPECT_DOUBLE_EQ(format.parseStrategy().parse(QString::fromUtf8(testCase.text)), testCase.seconds)
            << testCase.text << " max " << testCase.maximum.value_or(-999);
    }
    // Digits beyond a double's range are capped like any other time.
    const QString huge(400, QLatin1Char('9'));
    // A double ends near 1.8e308, a number of 309 digits, so 400 nines do not fit. The answer must
    // be the limit, not the 0 given for unreadable text.
    EXPECT_DOUBLE_EQ(TimeFormat{3600}.parseStrategy().parse(huge), 3600);
}

TEST(TimeFormat, FormatsHoursMinutesSecondsAndMilliseconds)
{
    const TimeFormat plain;
    const TimeFormat capped{60};
    EXPECT_EQ(plain.format(0), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(plain.format(90.5), QStringLiteral("00:01:30.500"));
    EXPECT_EQ(plain.format(3723.25), QStringLiteral("01:02:03.250"));
    // 4000 seconds are 1 h, 6 min and 40 s, printed in full although the maximum is 60.
    EXPECT_EQ(capped.format(4000), QStringLiteral("01:06:40.000"));
    // A negative time gives this shorter fixed text, without hours or milliseconds.
    EXPECT_EQ(plain.format(-3), QStringLiteral("00:00"));
    EXPECT_EQ(plain.locale(QLocale(QLocale::German)), plain);
    // Round trip: milliseconds come back truncated to thousandths.
    EXPECT_DOUBLE_EQ(plain.parseStrategy().parse(plain.format(61.2349)), 61.234);
}

TEST(TimeFormat, CodedFormEqualityAndHash)
{
    const TimeFormat capped{12.5};
    EXPECT_EQ(QJsonDocument(capped.toJson()).toJson(QJsonDocument::Compact), QByteArray(R"({"maxValue":12.5})"));
    // Without a maximum the key is left out. Reading accepts an absent key and a null alike as no
    // limit, and ignores keys it does not know.
    EXPECT_TRUE(TimeFormat{}.toJson().isEmpty());
    EXPECT_EQ(TimeFormat::fromJson(capped.toJson()), capped);
    EXPECT_EQ(TimeFormat::fromJson({}), TimeFormat{});
    EXPECT_EQ(TimeFormat::fromJson(QJsonObject{{QStringLiteral("maxValue"), QJsonValue::Null},
                                               {QStringLiteral("other"), 3}}),
              TimeFormat{});
    // A value of the wrong type makes the whole read fail; it does not fall back to a format
    // without a limit.
    EXPECT_FALSE(TimeFormat::fromJson(QJsonObject{{QStringLiteral("maxValue"), QStringLiteral("12")}}).has_value());
    EXPECT_EQ(TimeParseStratergy::fromJson(capped.parseStrategy().toJson()), capped.parseStrategy());

    EXPECT_NE(TimeFormat{}, TimeFormat{0});
    EXPECT_NE(TimeFormat{1}, TimeFormat{2});
    const TimeFormat notANumber{std::numeric_limits<double>::quiet_NaN()};
    EXPECT_NE(notANumber, notANumber);
    EXPECT_EQ(TimeFormat{0.0}, TimeFormat{-0.0});
    // 0.0 and -0.0 compare equal, so a hash container needs equal hashes for them, although their
    // bits differ.
    EXPECT_EQ(qHash(TimeFormat{0.0}), qHash(TimeFormat{-0.0}));
    EXPECT_EQ(qHash(TimeFormat{}), qHash(TimeParseStratergy{}));
    EXPECT_NE(qHash(TimeFormat{}), qHash(TimeFormat{0.0}));
}
