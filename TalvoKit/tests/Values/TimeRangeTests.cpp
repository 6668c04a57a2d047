/*
 * Covers how TimeRange becomes FFmpeg's -ss and -t arguments, how ranges compare and hash, and how
 * they pass through a map and JSON. Formatting loses precision, while equality and the coded form
 * work on the full values.
 */
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/TimeRange.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

TEST(TimeRange, FormattedArgumentsUseOneDigitInTheCLocale)
{
    struct Case
    {
        TimeRange range;
        QStringList arguments;
    };
    // The second argument is a duration, not an end. An end before the start gives a negative one,
    // 4 - 10 = -6, which is passed on unclamped. 7.25 lies exactly between two digits and goes to
    // the even one, 7.2.
    const Case cases[] = {
        {TimeRange(3, 7.25), {"-ss", "3.0", "-t", "7.2"}},
        {TimeRange(59.95, 1), {"-ss", "60.0", "-t", "1.0"}},
        {TimeRange::fromStartEnd(10, 4), {"-ss", "10.0", "-t", "-6.0"}},
        {TimeRange(12345.67, 0.04), {"-ss", "12345.7", "-t", "0.0"}},
    };
    // Numbers never follow the user's locale.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string saved = previous ? previous : "C";
    // German uses a decimal comma, so output that followed the default QLocale would read 3,0.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& testCase : cases)
        EXPECT_EQ(testCase.range.formatted().arguments(), testCase.arguments);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TimeRange, EndEqualityAndHashing)
{
    const TimeRange range(1.5, 2);
    EXPECT_EQ(range.end(), 3.5);
    EXPECT_EQ(TimeRange::fromStartEnd(1.5, 3.5), range);
    // Equal texts do not make equal ranges.
    EXPECT_EQ(TimeRange(0.01, 1).formatted(), TimeRange(0.04, 1).formatted());
    EXPECT_NE(TimeRange(0.01, 1), TimeRange(0.04, 1));
    // Zero and negative zero compare equal but differ in their bits, so the hash must not depend
    // on the sign of zero.
    EXPECT_EQ(qHash(TimeRange(0.0, 1)), qHash(TimeRange(-0.0, 1)));
    const QSet<TimeRange> set {TimeRange(0.0, 1), TimeRange(-0.0, 1), range};
    EXPECT_EQ(set.size(), 2);
}

TEST(TimeRange, CodedFormRoundTrips)
{
    const TimeRange range(1.5, 2);
    const QVariantMap encoded = range.encoded();
    EXPECT_EQ(encoded.value("start").toDouble(), 1.5);
    EXPECT_EQ(encoded.value("duration").toDouble(), 2.0);
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(encoded)).toJson();
    EXPECT_EQ(TimeRange::decoded(QJsonDocument::fromJson(json).object().toVariantMap()), range);

    EXPECT_THROW(TimeRange::decoded({{"start", 1.5}}), CodingError);
    EXPECT_THROW(TimeRange::decoded({{"start", "1.5"}, {"duration", 2}}), CodingError);
    try {
        // NaN is a double, so it passes a type check and needs its own refusal, reported as
        // dataCorrupted.
        TimeRange::decoded({{"start", std::nan("")}, {"duration", 2}});
        ADD_FAILURE() << "NaN start decoded";
    } catch (const CodingError& error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::dataCorrupted);
    }
}
