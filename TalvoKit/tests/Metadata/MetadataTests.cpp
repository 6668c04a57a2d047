/*
 * Builds Metadata objects from a file URL and a tag dictionary, edits them and checks what comes
 * out again. The dictionary is read into values filed by group, and edits then change those values
 * and the set of removed keys. There are two ways out: applyValuesToDictionary carries both back
 * into the dictionary, and ffmpegMetadataEntries turns the values and the GPS location into
 * name=text strings. Where a test goes on editing after a write, it writes on a copy, because add
 * and resetValue draw on what the file supplied.
 */
#include "TalvoKit/Metadata/Metadata.h"

#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QUrl fileURL = QUrl::fromLocalFile(QStringLiteral("/media/song.m4a"));

// Order and duplicates are kept, so comparing the names also checks where an edit placed a value.
QStringList keyNames(const QList<MetadataValue>& values)
{
    QStringList names;
    for (const MetadataValue& value : values)
        names.append(value.key().key());
    return names;
}

QStringList keyNames(const QList<MetadataTagKey>& keys)
{
    QStringList names;
    for (const MetadataTagKey& key : keys)
        names.append(key.key());
    return names;
}

// The input must convert for the key's type, because the optional is dereferenced unconditionally.
MetadataValue make(const MetadataTagKey& key, const QVariant& value)
{
    auto result = MetadataValue::make(key, value);
    EXPECT_TRUE(result);
    return *result;
}

} // namespace

TEST(MetadataTests, CreationFilesKnownTagsSortedAndKeepsTheWholeDictionary)
{
    // SourceFile, FileType and the lower-case title match no known key, so they stay in the
    // dictionary without becoming values. Tracktotal is known, but "x" is no integer. That leaves
    // four values out of eight entries.
    const QVariantMap dictionary{{"SourceFile", "/media/song.m4a"}, {"FileType", "M4A"}, {"Title", "Song"},
                                 {"Artist", 42},   {"Year", "2021"},     {"title", "lower"},
                                 {"Rotation", 90}, {"Tracktotal", "x"}};
    const Metadata metadata(fileURL, dictionary);
    EXPECT_EQ(metadata.dictionary(), dictionary);
    // At creation a group gets an entry only if a value falls into it, so the single entry here is
    // the generic group.
    EXPECT_EQ(metadata.sortedValues().size(), 1);
    const QList<MetadataValue> generic = metadata.sortedValues().value(MetadataTagGroup::generic());
    EXPECT_EQ(keyNames(generic), QStringList({"Artist", "Rotation", "Title", "Year"}));
    // The key decides the type: the number 42 becomes text for Artist, while the text "2021"
    // becomes a number for Year.
    EXPECT_EQ(metadata.value(MetadataTagKey::artist())->stringValue(), QStringLiteral("42"));
    EXPECT_EQ(metadata.value(MetadataTagKey::year())->integerValue(), 2021);
    EXPECT_EQ(metadata.value(MetadataTagKey::rotation())->integerValue(), 90);
    // Present in the file but not convertible: no value, still an original.
    EXPECT_FALSE(metadata.value(MetadataTagKey::trackTotal()));
    EXPECT_TRUE(metadata.hasOriginalValue(MetadataTagKey::trackTotal()));
    EXPECT_FALSE(metadata.hasOriginalValue(MetadataTagKey::album()));

    Metadata applied = metadata;
    // Tracktotal has no value but is not marked as removed either, so writing back leaves its "x"
    // alone. Artist does have a value, so its entry changes from the number 42 to the string.
    applied.applyValuesToDictionary();
    EXPECT_EQ(applied.dictionary().value("Tracktotal"), QVariant("x"));
    EXPECT_EQ(applied.dictionary().value("Artist"), QVariant("42"));
}

TEST(MetadataTests, EditingAddInsertRemoveReset)
{
    Metadata metadata(fileURL, QVariantMap{{"Title", "Original"}, {"Comment", "Note"}});

    // Removing a value of other content does nothing; the stored one marks the key.
    metadata.remove(make(MetadataTagKey::comment(), "Other"));
    EXPECT_TRUE(metadata.removedKeys().isEmpty());
    metadata.remove(*metadata.value(MetadataTagKey::comment()));
    EXPECT_TRUE(metadata.removedKeys().contains(MetadataTagKey::comment()));
    // Both checks are needed: value() returns an empty list for a missing group too, so only
    // contains() shows that the emptied group keeps its entry.
    EXPECT_TRUE(metadata.sortedValues().contains(MetadataTagGroup::comments()));
    EXPECT_TRUE(metadata.sortedValues().value(MetadataTagGroup::comments()).isEmpty());

    // Writing drops the Comment entry, so it happens on a copy; the add below still needs the
    // file's "Note".
    Metadata written = metadata;
    written.applyValuesToDictionary();
    EXPECT_FALSE(written.dictionary().contains("Comment"));

    // Adding back a key the file has gives the file's value and unmarks it.
    EXPECT_EQ(metadata.add(MetadataTagKey::comment()).stringValue(), QStringLiteral("Note"));
    EXPECT_FALSE(metadata.removedKeys().contains(MetadataTagKey::comment()));
    // A key the file lacks gives the new-tag value.
    EXPECT_EQ(metadata.add(MetadataTagKey::album()).stringValue(), MetadataTagKey::album().localizedName());

    // Insert replaces the first value and goes to the end.
    metadata.remove(*metadata.value(MetadataTagKey::title()));
    // Once the title is removed the group holds Album alone. The title comes back behind it, and
    // insert then swaps that value for the edited one instead of leaving two titles, which gives
    // Album, Title.
    metadata.add(MetadataTagKey::title());
    metadata.insert(make(MetadataTagKey::title(), "Edited"));
    const QList<MetadataValue> generic = metadata.sortedValues().value(MetadataTagGroup::generic());
    EXPECT_EQ(keyNames(generic), QStringList({"Album", "Title"}));
    EXPECT_EQ(metadata.value(MetadataTagKey::title())->stringValue(), QStringLiteral("Edited"));
    EXPECT_FALSE(metadata.removedKeys().contains(MetadataTagKey::title()));

    // Reset puts the file's title back in place; a key the file never had
    // changes nothing; a removed key stays removed.
    metadata.insert(make(MetadataTagKey::genre(), "Jazz"));
    metadata.resetValue(MetadataTagKey::title());
    EXPECT_EQ(keyNames(metadata.sortedValues().value(MetadataTagGroup::generic())),
              QStringList({"Album", "Title", "Genre"}));
    EXPECT_EQ(metadata.value(MetadataTagKey::title())->stringValue(), QStringLiteral("Original"));
    // The file has no Director and none was added, so the snapshot must match after the reset.
    const auto before = metadata.sortedValues();
    metadata.resetValue(MetadataTagKey::director());
    EXPECT_EQ(metadata.sortedValues(), before);
    metadata.remove(*metadata.value(MetadataTagKey::comment()));
    // This differs from add, which clears the mark: after a reset the key has its value "Note"
    // again and is still listed in removedKeys.
    metadata.resetValue(MetadataTagKey::comment());
    EXPECT_TRUE(metadata.removedKeys().contains(MetadataTagKey::comment()));
    EXPECT_EQ(metadata.value(MetadataTagKey::comment())->stringValue(), QStringLiteral("Note"));
}

TEST(MetadataTests, LaterValueOfAKeyWinsInBothWriters)
{
    Metadata metadata(fileURL, {});
    // append keeps what is already there, unlike insert, so each key now has two values. Both
    // writers must settle on the later one, or the dictionary and the ffmpeg entries would
    // disagree.
    metadata.append(make(MetadataTagKey::trackNumber(), "3"));
    metadata.append(make(MetadataTagKey::trackNumber(), "3 of 12"));
    metadata.append(make(MetadataTagKey::title(), "First"));
    metadata.append(make(MetadataTagKey::title(), "Second"));

    Metadata applied = metadata;
    applied.applyValuesToDictionary();
    EXPECT_EQ(applied.dictionary().value("TrackNumber"), QVariant("3 of 12"));
    EXPECT_EQ(applied.dictionary().value("Title"), QVariant("Second"));
    // The entries come out ordered by their ffmpeg names, not in the order of appending: title
    // precedes track.
    EXPECT_EQ(metadata.ffmpegMetadataEntries(false), QStringList({"title=Second", "track=3 of 12"}));
}

TEST(MetadataTests, GPSLocationText)
{
    // The text is signed latitude with six decimals, longitude likewise, altitude with three, then
    // a slash. The reference letter sets the sign and the number's own sign is dropped: -33.9 with
    // N gives +33.900000, and 0 with S gives -0.000000. Only a capital W makes a longitude
    // negative here; a lower-case w or a missing reference gives plus. Altitude counts as 0 when
    // absent or given as text, although latitude may be text if the whole string is a number.
    const struct
    {
        QVariantMap dictionary;
        // Empty means no location. That happens when a coordinate is missing or unreadable, and
        // also when GPSCoordinates is present but empty: it takes precedence over the separate
        // numbers, with no falling back to them.
        std::optional<QString> expected;
    } cases[] = {
        {{{"GPSLatitude", 48.8584}, {"GPSLatitudeRef", "N"}, {"GPSLongitude", 2.2945}, {"GPSLongitudeRef", "W"},
          {"GPSAltitude", 35}},
         QStringLiteral("+48.858400-2.294500+35.000/")},
        {{{"GPSLatitude", 48.8584}, {"GPSLongitude", 2.2945}}, QStringLiteral("+48.858400+2.294500+0.000/")},
        {{{"GPSLatitude", -33.9}, {"GPSLatitudeRef", "N"}, {"GPSLongitude", 18.4}},
         QStringLiteral("+33.900000+18.400000+0.000/")},
        {{{"GPSLatitude", 0}, {"GPSLatitudeRef", "S"}, {"GPSLongitude", 1}, {"GPSLongitudeRef", "w"}},
         QStringLiteral("-0.000000+1.000000+0.000/")},
        {{{"GPSLatitude", "48.8584"}, {"GPSLongitude", 2}, {"GPSAltitude", "35"}},
         QStringLiteral("+48.858400+2.000000+0.000/")},
        {{{"GPSLatitude", "48.8584 "}, {"GPSLongitude", 2}}, std::nullopt},
        {{{"GPSLatitude", ""}, {"GPSLongitude", 2}}, std::nullopt},
        {{{"GPSLatitude", 48.0}}, std::nullopt},
        {{{"GPSCoordinates", "+1+2/"}, {"GPSLatitude", 48.0}, {"GPSLongitude", 2.0}}, QStringLiteral("+1+2/")},
        {{{"GPSCoordinates", ""}, {"GPSLatitude", 48.0}, {"GPSLongitude", 2.0}}, std::nullopt},
    };
    for (const auto& testCase : cases) {
        const Metadata metadata(fileURL, testCase.dictionary);
        // The dictionary is printed on failure because the cases carry no names.
        EXPECT_EQ(metadata.iso6709Location(), testCase.expected)
            << QJsonDocument::fromVariant(testCase.dictionary).toJson().toStdString();
    }
}

TEST(MetadataTests, EqualityIgnoresOrderIdentityAndRemovedKeys)
{
    Metadata first(fileURL, {});
    first.append(make(MetadataTagKey::title(), "Song"));
    first.append(make(MetadataTagKey::artist(), "Band"));
    // The second object differs in its dictionary, the order of its values and its removed keys.
    // None of these may count, and the hashes must agree too, or equal objects would be separate
    // entries in a hash container.
    Metadata second(fileURL, {{"Unknown", "x"}});
    second.append(make(MetadataTagKey::artist(), "Band"));
    second.append(make(MetadataTagKey::title(), "Song"));
    second.setRemovedKeys({MetadataTagKey::comment()});
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(first, second);
    EXPECT_EQ(qHash(first), qHash(second));

    Metadata other = second;
    other.insert(make(MetadataTagKey::title(), "Other"));
    EXPECT_FALSE(first == other);
    EXPECT_FALSE(first == Metadata(QUrl::fromLocalFile("/media/other.m4a"), {}));
}

TEST(MetadataTests, KeysAGroupLacks)
{
    const Metadata empty(fileURL, {});
    for (const MetadataTagGroup& group : Metadata::groups())
        EXPECT_EQ(keyNames(group.availableKeysMissing(empty)), keyNames(group.availableKeys()));

    // The cover must decode to count as present; then Picture is the one image key left to offer.
    const Metadata covered(fileURL, {{"CoverArt", "base64:aGVsbG8="}});
    EXPECT_EQ(keyNames(MetadataTagGroup::images().availableKeysMissing(covered)), QStringList({"Picture"}));

    Metadata full(fileURL, {});
    // This includes Year and Tracktotal, whose new values hold no number yet. They still count as
    // present and are not offered twice.
    for (const MetadataTagKey& key : MetadataTagGroup::generic().availableKeys())
        full.add(key);
    EXPECT_TRUE(MetadataTagGroup::generic().availableKeysMissing(full).isEmpty());
}

TEST(MetadataTests, FFmpegEntries)
{
    // Artist is written as author, and track joins two tags: number "3" and total 12 give "3/12".
    Metadata metadata(fileURL, {{"Title", "Song"}, {"Artist", "Band"}, {"TrackNumber", "3"},
                                {"Tracktotal", 12}, {"Year", 2021}});
    EXPECT_EQ(metadata.ffmpegMetadataEntries(true),
              QStringList({"author=Band", "title=Song", "track=3/12", "year=2021"}));

    Metadata withoutTrack = metadata;
    // Without a track number the total alone produces no track entry.
    withoutTrack.remove(*withoutTrack.value(MetadataTagKey::trackNumber()));
    EXPECT_EQ(withoutTrack.ffmpegMetadataEntries(false), QStringList({"author=Band", "title=Song", "year=2021"}));

    // Cast, Description, Director, both images and Rotation yield no entry. An empty title is
    // still written as "title=", the line break in the comment passes through unescaped, and a
    // track number that already reads "3/12" stays as it is.
    Metadata everything(fileURL, {{"TrackNumber", "3/12"}, {"ContentCreateDate", "2021:05:01 10:00:00"},
                                  {"Genre", "Jazz"}, {"Comment", "line one\nline two"}, {"Title", ""},
                                  {"Cast", "A, B"}, {"Description", "d"}, {"Director", "x"},
                                  {"CoverArt", "base64:aGVsbG8="}, {"Picture", "base64:aGVsbG8="},
                                  {"Rotation", 90}, {"Year", 1999},
                                  {"GPSLatitude", 1.5}, {"GPSLongitude", 2.5}});
    const QString location = QStringLiteral("+1.500000+2.500000+0.000/");
    EXPECT_EQ(everything.ffmpegMetadataEntries(false),
              QStringList({"comment=line one\nline two", "date=2021:05:01 10:00:00", "genre=Jazz", "title=",
                           "track=3/12", "year=1999", "location=" + location, "location-eng=" + location}));
    // The location entries follow the sorted tags, and with true the same text also closes the
    // list under a longer name.
    EXPECT_EQ(everything.ffmpegMetadataEntries(true).last(),
              QStringLiteral("com.apple.quicktime.location.ISO6709=") + location);

    Metadata fresh(fileURL, {});
    // A new date takes the current time, so the expected text comes from the returned value and
    // not from a second look at the clock.
    const MetadataValue date = fresh.add(MetadataTagKey::date());
    EXPECT_EQ(fresh.ffmpegMetadataEntries(true), QStringList({"date=" + date.writableValue().toString()}));

    // New number tags without a number write nothing, on either road.
    fresh.add(MetadataTagKey::year());
    // TrackNumber is a string tag, so unlike the other two it starts out as its localized name and
    // is written. The total without a number adds no slash.
    fresh.add(MetadataTagKey::trackNumber());
    fresh.add(MetadataTagKey::trackTotal());
    EXPECT_EQ(fresh.ffmpegMetadataEntries(true),
              QStringList({"date=" + date.writableValue().toString(), "track=" + MetadataTagKey::trackNumber().localizedName()}));
    fresh.applyValuesToDictionary();
    EXPECT_FALSE(fresh.dictionary().contains(QStringLiteral("Year")));
    EXPECT_FALSE(fresh.dictionary().contains(QStringLiteral("Tracktotal")));
}
