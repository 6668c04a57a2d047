/*
 * Checks the tag vocabulary and the conversion of raw input into typed values and back. A
 * MetadataTagKey fixes the value type, MetadataValue::make converts input to that type or returns
 * nothing, and writableValue gives the form that goes back to the file. Dates also remember which
 * formatter read them, so that they can be written in the same form. Equality and hashes go by key
 * and content, leaving out a value's id and a date's formatter.
 */
#include "TalvoKit/Metadata/MetadataTagGroup.h"
#include "TalvoKit/Metadata/MetadataTagKey.h"
#include "TalvoKit/Metadata/MetadataValue.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<MetadataTagKey>& keys)
{
    QStringList result;
    for (const MetadataTagKey& key : keys)
        result.append(key.key());
    return result;
}

// The instant as the local zone writes it: date, time and "+hh:mm" or "Z".
QString localText(const QDateTime& instant, bool withMilliseconds)
{
    // The expected text is worked out in the zone of the machine running the test, so the date
    // tests do not depend on where they run.
    const QDateTime local = instant.toLocalTime();
    QString text = local.toString(withMilliseconds ? QStringLiteral("yyyy:MM:dd HH:mm:ss.zzz")
                                                   : QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    // The offset is in seconds and belongs to this very instant, so daylight saving time is taken
    // into account.
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return text + u'Z';
    // The sign is split off first, because division and remainder of a negative offset would both
    // come out negative. For example, -12600 seconds is 210 minutes, which gives "-03:30".
    const int magnitude = std::abs(offset) / 60;
    return text + (offset < 0 ? u'-' : u'+') + QStringLiteral("%1:%2").arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                                                    .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TEST(MetadataTagKeyTests, VocabularyGroupsAndOrder)
{
    // The order is part of the check and is not alphabetical. The sixteen keys are shared out
    // among the four groups below without overlap: two images, twelve generic, one date and one
    // comment.
    EXPECT_EQ(names(MetadataTagKey::allKeys()),
              QStringList({"Title", "Album", "Artist", "Cast", "Composer", "Copyright", "Description", "Director",
                           "Genre", "Comment", "Year", "TrackNumber", "Tracktotal", "ContentCreateDate", "CoverArt",
                           "Picture"}));
    QStringList groupNames;
    for (const MetadataTagGroup& group : MetadataTagGroup::allGroups())
        groupNames.append(group.name());
    EXPECT_EQ(groupNames, QStringList({"Images", "Generic Metadata", "Dates", "Comments"}));

    EXPECT_EQ(names(MetadataTagGroup::images().availableKeys()), QStringList({"CoverArt", "Picture"}));
    // The generic keys keep their order from the full list; Comment, which stands between Genre
    // and Year there, is left to its own group.
    EXPECT_EQ(names(MetadataTagGroup::generic().availableKeys()),
              QStringList({"Title", "Album", "Artist", "Cast", "Composer", "Copyright", "Description", "Director",
                           "Genre", "Year", "TrackNumber", "Tracktotal"}));
    EXPECT_EQ(names(MetadataTagGroup::dates().availableKeys()), QStringList({"ContentCreateDate"}));
    EXPECT_EQ(names(MetadataTagGroup::comments().availableKeys()), QStringList({"Comment"}));

    EXPECT_EQ(MetadataTagKey::title().localizedName(), QStringLiteral("Title"));
    // The total is a plain number, but the track number is text, so that forms such as "3/12" can
    // be held.
    EXPECT_EQ(MetadataTagKey::trackTotal().valueType(), MetadataTagKey::ValueType::integer);
    EXPECT_EQ(MetadataTagKey::trackNumber().valueType(), MetadataTagKey::ValueType::string);
}

TEST(MetadataTagKeyTests, RotationIsPrivateAndOfferedByNoGroup)
{
    // The key can be reached through its accessor but is missing from the full list and from each
    // group, so code that offers tags for adding does not come across it.
    const MetadataTagKey& rotation = MetadataTagKey::rotation();
    EXPECT_TRUE(rotation.isPrivate());
    EXPECT_FALSE(rotation.isUserEditable());
    EXPECT_FALSE(MetadataTagKey::allKeys().contains(rotation));
    for (const MetadataTagGroup& group : MetadataTagGroup::allGroups())
        EXPECT_FALSE(group.availableKeys().contains(rotation)) << group.name().toStdString();
}

TEST(MetadataTagKeyTests, EqualityUsesAllFourFieldsAndGroupsTheirName)
{
    EXPECT_EQ(MetadataTagKey::title(), MetadataTagKey::title());
    EXPECT_NE(MetadataTagKey::title(), MetadataTagKey::album());
    EXPECT_NE(MetadataTagKey::year(), MetadataTagKey::rotation());
    // A group built from nothing but a name equals the built-in one. The comparison is
    // case-sensitive, as the next line shows.
    EXPECT_EQ(MetadataTagGroup(QStringLiteral("Dates")), MetadataTagGroup::dates());
    EXPECT_NE(MetadataTagGroup(QStringLiteral("dates")), MetadataTagGroup::dates());
    // Three keys go in and two remain: the repeated title collapses, which needs a hash that
    // agrees with equality.
    QSet<MetadataTagKey> keys{MetadataTagKey::title(), MetadataTagKey::title(), MetadataTagKey::rotation()};
    EXPECT_EQ(keys.size(), 2);
}

TEST(MetadataValueTests, ConversionsByValueType)
{
    struct Case
    {
        const MetadataTagKey& key;
        QVariant input;
        std::optional<QVariant> expected; // nothing: the conversion fails
    };
    // Integers accept a sign but need the whole text to be a number within 64 bits, so a leading
    // space, "12a" and twenty nines fail, as does the fraction 2021.5. Text accepts the integer 42
    // but not 1.5 or a list. Cast splits at commas and keeps empty parts: "Ann,,Bob" gives three
    // names, and empty text gives one empty name, not an empty list. Image text is base64 with or
    // without the prefix, and a line break or a foreign character rejects it, while raw bytes are
    // taken unchanged.
    const Case cases[] = {
        {MetadataTagKey::year(), QStringLiteral("2021"), QVariant::fromValue(qint64(2021))},
        {MetadataTagKey::year(), QStringLiteral("+7"), QVariant::fromValue(qint64(7))},
        {MetadataTagKey::year(), QStringLiteral("-12"), QVariant::fromValue(qint64(-12))},
        {MetadataTagKey::year(), QVariant::fromValue(qint64(1999)), QVariant::fromValue(qint64(1999))},
        {MetadataTagKey::year(), QStringLiteral(" 2021"), std::nullopt},
        {MetadataTagKey::year(), QStringLiteral("12a"), std::nullopt},
        {MetadataTagKey::year(), QStringLiteral(""), std::nullopt},
        {MetadataTagKey::year(), QStringLiteral("-"), std::nullopt},
        {MetadataTagKey::year(), QStringLiteral("99999999999999999999"), std::nullopt},
        {MetadataTagKey::year(), 2021.5, std::nullopt},
        {MetadataTagKey::year(), QStringLiteral("2021:05:01"), std::nullopt},
        {MetadataTagKey::title(), 42, QStringLiteral("42")},
        {MetadataTagKey::title(), QStringLiteral("Song"), QStringLiteral("Song")},
        {MetadataTagKey::title(), QStringList{"a", "b"}, std::nullopt},
        {MetadataTagKey::title(), 1.5, std::nullopt},
        {MetadataTagKey::cast(), QStringLiteral("Ann, Bob"), QStringList{"Ann", "Bob"}},
        {MetadataTagKey::cast(), QStringLiteral("Ann,,Bob"), QStringList{"Ann", "", "Bob"}},
        {MetadataTagKey::cast(), QStringLiteral(""), QStringList{""}},
        {MetadataTagKey::cast(), QVariantList{QStringLiteral("x"), QStringLiteral("y")}, QStringList{"x", "y"}},
        {MetadataTagKey::cast(), 3, std::nullopt},
        {MetadataTagKey::coverArt(), QStringLiteral("base64:aGVsbG8="), QByteArray("hello")},
        {MetadataTagKey::coverArt(), QStringLiteral("aGVsbG8="), QByteArray("hello")},
        {MetadataTagKey::coverArt(), QStringLiteral("aGVs\nbG8="), std::nullopt},
        {MetadataTagKey::coverArt(), QStringLiteral("base64:a?==") , std::nullopt},
        {MetadataTagKey::coverArt(), QByteArray("raw"), QByteArray("raw")},
        {MetadataTagKey::coverArt(), 7, std::nullopt},
    };
    for (const Case& testCase : cases) {
        const auto value = MetadataValue::make(testCase.key, testCase.input);
        const std::string label = testCase.key.key().toStdString() + " " + testCase.input.toString().toStdString();
        // Stopping here on a mismatch protects the dereference of the expected value below, which
        // is empty for inputs that should fail.
        ASSERT_EQ(value.has_value(), testCase.expected.has_value()) << label;
        if (value) {
            EXPECT_EQ(value->value(), *testCase.expected) << label;
        }
    }
}

TEST(MetadataValueTests, DatesKeepTheFormTheyWereReadIn)
{
    // With an offset: read by the second formatter, written back as the
    // same instant in the local zone.
    const auto withZone = MetadataValue::make(MetadataTagKey::date(), QStringLiteral("2021:05:01 10:00:00+02:00"));
    ASSERT_TRUE(withZone);
    EXPECT_EQ(withZone->dateFormatter(), MetadataValue::dateFormatters().at(1));
    // 10:00 at two hours ahead of UTC is 08:00 UTC.
    const QDateTime instant(QDate(2021, 5, 1), QTime(8, 0), QTimeZone::utc());
    EXPECT_EQ(withZone->dateValue().toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    // The text had no milliseconds, so the written form has none either.
    EXPECT_EQ(withZone->writableValue().toString(), localText(instant, false));

    // Text without an offset comes back character for character, and the formatter index tells the
    // colon form from the hyphen form of the date.
    const struct
    {
        QString text;
        int formatter;
    } unchanged[] = {
        {QStringLiteral("2021:05:01 10:00:00"), 3},
        {QStringLiteral("2021-05-01 10:00:00"), 4},
        {QStringLiteral("1999:12:31 23:59:59"), 3},
    };
    for (const auto& testCase : unchanged) {
        const auto value = MetadataValue::make(MetadataTagKey::date(), testCase.text);
        ASSERT_TRUE(value) << testCase.text.toStdString();
        EXPECT_EQ(value->dateFormatter(), MetadataValue::dateFormatters().at(testCase.formatter));
        EXPECT_EQ(value->writableValue().toString(), testCase.text);
        // A QDateTime built from a bare date and time is in local time, so equality shows that
        // text without an offset was read in the local zone.
        EXPECT_EQ(value->dateValue(), QDateTime(value->dateValue().date(), value->dateValue().time()));
    }

    // Refused are an all-zero date, a date without a time, a trailing space, and a QDateTime
    // object, even though it already holds a date.
    for (const QVariant& refused : {QVariant(QStringLiteral("0000:00:00 00:00:00")),
                                    QVariant(QStringLiteral("2021:05:01")), QVariant(QStringLiteral("2021:05:01 10:00:00 ")),
                                    QVariant(QDateTime::currentDateTime())}) {
        EXPECT_FALSE(MetadataValue::make(MetadataTagKey::date(), refused)) << refused.toString().toStdString();
    }

    // Two forms of one instant are equal values.
    const auto utc = MetadataValue::make(MetadataTagKey::date(), QStringLiteral("2021:05:01 08:00:00.000Z"));
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->dateFormatter(), MetadataValue::dateFormatters().at(0));
    EXPECT_EQ(*utc, *withZone);
    EXPECT_EQ(qHash(*utc), qHash(*withZone));
}

TEST(MetadataValueTests, NewTagsWritableFormsAndEquality)
{
    // A new text tag starts with its localized name as content, so it is not empty.
    EXPECT_EQ(MetadataValue(MetadataTagKey::comment()).stringValue(), MetadataTagKey::comment().localizedName());
    // A new number has none: nothing to write, and equal to another new one.
    const MetadataValue newYear(MetadataTagKey::year());
    EXPECT_TRUE(newYear.isEmptyNumber());
    EXPECT_FALSE(newYear.writableValue().isValid());
    EXPECT_EQ(newYear, MetadataValue(MetadataTagKey::year()));
    // Zero is a real number and must stay distinct from having none; otherwise a year of 0 would
    // be lost on writing.
    EXPECT_FALSE(newYear == *MetadataValue::make(MetadataTagKey::year(), 0));
    EXPECT_FALSE(MetadataValue::make(MetadataTagKey::year(), 0)->isEmptyNumber());
    EXPECT_TRUE(MetadataValue(MetadataTagKey::cast()).stringArrayValue().isEmpty());
    EXPECT_TRUE(MetadataValue(MetadataTagKey::picture()).dataValue().isEmpty());

    // The clock is read before the value is made, and the five seconds below leave room for a slow
    // run.
    const QDateTime before = QDateTime::currentDateTime();
    const MetadataValue now(MetadataTagKey::date());
    EXPECT_EQ(now.dateFormatter(), MetadataValue::dateFormatters().first());
    EXPECT_LE(std::abs(now.dateValue().msecsTo(before)), 5000);
    // A new date uses the first formatter, so milliseconds are expected here, unlike for the date
    // with an offset in the test above.
    EXPECT_EQ(now.writableValue().toString(), localText(now.dateValue(), true));

    // Names are joined with a comma and a space, a form that make splits into the same list again.
    const auto cast = MetadataValue::make(MetadataTagKey::cast(), QStringList{"a", "b"});
    EXPECT_EQ(cast->writableValue(), QVariant(QStringLiteral("a, b")));
    // The prefix is written even though the input was raw bytes, so the result can be read back as
    // image text.
    const auto cover = MetadataValue::make(MetadataTagKey::coverArt(), QByteArray("hello"));
    EXPECT_EQ(cover->writableValue(), QVariant(QStringLiteral("base64:aGVsbG8=")));
    // The year goes out as a 64-bit number although it came in as text.
    const auto year = MetadataValue::make(MetadataTagKey::year(), QStringLiteral("2021"));
    EXPECT_EQ(year->writableValue(), QVariant::fromValue(qint64(2021)));

    const auto first = MetadataValue::make(MetadataTagKey::title(), QStringLiteral("Song"));
    const auto second = MetadataValue::make(MetadataTagKey::title(), QStringLiteral("Song"));
    // Each value gets an id of its own, so equal content has to be recognised without it. Key and
    // exact text both count: the same "Song" under Album differs, and so does "song".
    EXPECT_NE(first->id(), second->id());
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(qHash(*first), qHash(*second));
    EXPECT_FALSE(*first == *MetadataValue::make(MetadataTagKey::album(), QStringLiteral("Song")));
    EXPECT_FALSE(*first == *MetadataValue::make(MetadataTagKey::title(), QStringLiteral("song")));
}
