/*
 * Tests typed access to an untyped dictionary: a key joins the text of an entry with the type
 * expected there. A read gives an empty optional when the entry is absent, of another kind or
 * undecodable. Enumerations are stored as raw numbers and codable values as binary property lists,
 * so both forms are part of the stored format.
 */
#include "TalvoKit/Formats/DNXHDFormat.h"
#include "TalvoKit/Formats/VideoFormat.h"
#include "TalvoKit/Values/PersistenceKey.h"

#include "HVCore/tests/LogCapture.h"

#include <gtest/gtest.h>

TEST(PersistenceKey, readsOnlyTheKindItWasAskedFor)
{
    PersistedDictionary dictionary{{QStringLiteral("text"), QStringLiteral("true")},
                                   {QStringLiteral("flag"), true},
                                   {QStringLiteral("number"), qint64(7)},
                                   {QStringLiteral("real"), 2.5}};
    // QVariant would convert each of these by itself, text to bool or bool to int for instance.
    // The read must refuse instead, so that a value of another kind is not mistaken for a setting.
    EXPECT_FALSE(PersistedValue::read(dictionary, PersistenceKey<bool>(QStringLiteral("text"))));
    // A refused read leaves the entry in place.
    EXPECT_TRUE(dictionary.contains(QStringLiteral("text")));
    EXPECT_FALSE(PersistedValue::read(dictionary, PersistenceKey<int>(QStringLiteral("flag"))));
    EXPECT_FALSE(PersistedValue::read(dictionary, PersistenceKey<int>(QStringLiteral("real"))));
    EXPECT_FALSE(PersistedValue::read(dictionary, PersistenceKey<double>(QStringLiteral("number"))));
    // Integers come back from property lists as 64-bit values.
    EXPECT_EQ(PersistedValue::read(dictionary, PersistenceKey<int>(QStringLiteral("number"))), 7);
    EXPECT_EQ(PersistedValue::read(dictionary, PersistenceKey<bool>(QStringLiteral("flag"))), true);
    EXPECT_FALSE(PersistedValue::read(dictionary, PersistenceKey<int>(QStringLiteral("missing"))));
}

TEST(PersistenceKey, writingNothingRemovesAndKeysWithOneTextShareTheEntry)
{
    PersistedDictionary dictionary;
    PersistedValue::write(dictionary, PersistenceKey<int>(QStringLiteral("a")), std::optional<int>());
    EXPECT_TRUE(dictionary.isEmpty());
    PersistedValue::write(dictionary, PersistenceKey<int>(QStringLiteral("a")), 5);
    PersistedValue::write(dictionary, PersistenceKey<QString>(QStringLiteral("a")), QStringLiteral("five"));
    EXPECT_EQ(dictionary.value(QStringLiteral("a")).toString(), QStringLiteral("five"));
    // modify hands over the current value as an optional and stores what the callback leaves in
    // it, so a reset inside removes the entry.
    PersistedValue::modify(dictionary, PersistenceKey<QString>(QStringLiteral("a")),
                           [](std::optional<QString>& value) { value.reset(); });
    EXPECT_FALSE(dictionary.contains(QStringLiteral("a")));
}

TEST(PersistenceKey, enumerationsAreStoredByRawValueAndUnknownRawValuesReadAsNothing)
{
    PersistedDictionary dictionary;
    const PersistenceKey<VideoFormat::ColorHandling> key(QStringLiteral("ColorHandling"));
    PersistedValue::write(dictionary, key, VideoFormat::ColorHandling::hdr);
    // hdr is stored as 2, so renumbering the enumerators would change the meaning of stored
    // dictionaries.
    EXPECT_EQ(dictionary.value(QStringLiteral("ColorHandling")), QVariant(2));
    dictionary.insert(QStringLiteral("ColorHandling"), 9);
    EXPECT_FALSE(PersistedValue::read(dictionary, key));
}

TEST(PersistenceKey, codableValuesAreBinaryPropertyListsAndBadBytesAreLoggedOnce)
{
    PersistedDictionary dictionary;
    const PersistenceKey<DNXHDFormat::Profile> key(QStringLiteral("ZQProfile"));
    const DNXHDFormat::Profile profile = DNXHDFormat::Profile::availableProfiles().at(4);
    PersistedValue::write(dictionary, key, profile);
    // These eight bytes are the header of a binary property list and tell it from the XML form.
    EXPECT_TRUE(dictionary.value(QStringLiteral("ZQProfile")).toByteArray().startsWith("bplist00"));
    EXPECT_EQ(PersistedValue::read(dictionary, key), profile);

    // Text is of the wrong kind and is passed over silently; bytes are of the right kind, so their
    // failure to decode is worth one message.
    LogCapture log;
    dictionary.insert(QStringLiteral("ZQProfile"), QStringLiteral("not bytes"));
    EXPECT_FALSE(PersistedValue::read(dictionary, key));
    EXPECT_EQ(log.count(QStringLiteral("Failed to decode")), 0);
    dictionary.insert(QStringLiteral("ZQProfile"), QByteArray("garbage"));
    EXPECT_FALSE(PersistedValue::read(dictionary, key));
    EXPECT_EQ(log.count(QStringLiteral("Failed to decode Profile under key ZQProfile - ")), 1);
}
