/*
 * Drives PresetRegistry against a settings store and checks what it loads, creates, upgrades,
 * imports and writes back. Most tests seed the store, build a registry, compare its presets with
 * the stored keys, and often reopen the store for a second registry to see what survived. The
 * store holds an ordered identifier list, one dictionary per preset and a registry version.
 * Version 16 is the current one, so tests seed it to keep upgrade steps from adding presets. The
 * PresetClasses tests use no store and check the static class lookup and preset creation.
 */
#include "PresetTestSupport.h"

#include "TalvoKit/Presets/AnimatedImagePresets.h"
#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/ColorReplacementPreset.h"
#include "TalvoKit/Presets/DeviceBasedPreset.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/HLSStreamPreset.h"
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PDFPresets.h"
#include "TalvoKit/Presets/RingtonePreset.h"
#include "TalvoKit/Presets/SpeechPresets.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"
#include "TalvoKit/Presets/VideoToImagesPreset.h"

#include "HVCore/Settings/PropertyList.h"
#include "HVCore/tests/LogCapture.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

// The order counts: the lists are compared element by element, and the default preset for a media
// kind is the first one here that handles it. Inserting a name also changes the count of 21
// expected when previous settings cannot be read.
const QStringList builtInNames{
    QStringLiteral("Small File"),      QStringLiteral("High Quality"), QStringLiteral("MP4"),
    QStringLiteral("HEVC (H.265)"),    QStringLiteral("MP3"),          QStringLiteral("M4A"),
    QStringLiteral("AAC"),             QStringLiteral("iPhone Ringtone"), QStringLiteral("GIF Animation"),
    QStringLiteral("JPEG"),            QStringLiteral("PNG"),          QStringLiteral("HEIC"),
    QStringLiteral("Text"),            QStringLiteral("Apply PDF Filter"), QStringLiteral("PDF"),
    QStringLiteral("Text Encoding"),   QStringLiteral("Text to Speech"), QStringLiteral("Video to Images"),
    QStringLiteral("Audio Book"),      QStringLiteral("iPhone"),       QStringLiteral("iPad"),
};

// Builds a preset outside any registry just to take its dictionary, so seeded data has the form
// the current classes write while the test picks the identifier and name.
PersistedDictionary presetDictionary(const PresetClass& presetClass, const QString& identifier, const QString& name)
{
    std::unique_ptr<Preset> preset = presetClass.make(identifier, name);
    return preset->dictionaryRepresentation();
}

// Writes the dictionaries and the identifier list, but not the registry version. Callers store the
// version themselves; a test that needs another list order or repeated entries overwrites the list
// afterwards.
void storePresets(SettingsManager& store, const QList<PersistedDictionary>& dictionaries)
{
    QStringList identifiers;
    for (const PersistedDictionary& dictionary : dictionaries) {
        // The identifier comes from the dictionary itself, so the key it is stored under and its
        // contents agree.
        const QString identifier = dictionary.value(QStringLiteral("ZQIdentifier")).toString();
        identifiers.append(identifier);
        store.storeObject(dictionary, PresetRegistry::persistenceKey(identifier));
    }
    store.storeObject(identifiers, QStringLiteral("ZQPresetIdentifiers"));
}

// Matches upper-case hexadecimal digits only and is anchored at both ends, so a type prefix has to
// be cut off before an identifier is matched.
const QRegularExpression uuidPattern(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

} // namespace

using PresetRegistryTest = PresetStoreTest;

TEST_F(PresetRegistryTest, FirstLaunchMakesTheBuiltInPresetsAndARestartReloadsThem)
{
    QStringList identifiers;
    {
        auto registry = makeRegistry();
        const QList<Preset*> presets = registry->availablePresets();
        EXPECT_EQ(namesOf(presets), builtInNames);
        int mp4Count = 0;
        for (Preset* preset : presets) {
            if (PresetClass::of<MP4Preset>().isClassOf(*preset))
                ++mp4Count;
            // A built-in identifier is the type identifier, an underscore and a UUID, for example
            // com.halvard.mp3_ followed by 36 characters.
            const QString prefix = preset->presetTypeIdentifier() + QLatin1Char('_');
            ASSERT_TRUE(preset->id().startsWith(prefix)) << preset->id().toStdString();
            EXPECT_TRUE(uuidPattern.match(preset->id().mid(prefix.size())).hasMatch());
            EXPECT_FALSE(preset->isCustom());
        }
        // Three built-ins are MP4 presets. The first two use the HEVC encoder: the first is
        // checked here, the second after the restart, which also shows that the encoder setting is
        // stored.
        EXPECT_EQ(mp4Count, 3);
        EXPECT_EQ(dynamic_cast<MP4Preset&>(*presets[0]).encoder(), MP4Preset::Encoder::hevc);

        // Default presets per media kind are the first that handle each kind.
        EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::video), presets[0]);
        EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::audio)->name(), QStringLiteral("MP3"));
        EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::picture)->name(), QStringLiteral("JPEG"));
        EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::pdf)->name(), QStringLiteral("Apply PDF Filter"));
        EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::text)->name(), QStringLiteral("Text Encoding"));
        EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::none), nullptr);

        // The version is recorded at once; the presets by the saves their
        // names scheduled.
        EXPECT_EQ(stored(QStringLiteral("ZQRegistryVersion")).toLongLong(), 16);
        identifiers = identifiersOf(presets);
        // Lets the scheduled saves run before the identifier list is read from the store.
        QCoreApplication::processEvents();
        EXPECT_EQ(stored(QStringLiteral("ZQPresetIdentifiers")).toStringList(), identifiers);
    }
    reopenStore();
    auto restarted = makeRegistry();
    // The identifiers contain generated UUIDs, so equal lists mean the presets were reloaded and
    // not made anew under the same names.
    EXPECT_EQ(identifiersOf(restarted->availablePresets()), identifiers);
    EXPECT_EQ(namesOf(restarted->availablePresets()), builtInNames);
    EXPECT_EQ(dynamic_cast<MP4Preset&>(*restarted->availablePresets()[1]).encoder(), MP4Preset::Encoder::hevc);
    // The document, text and speech presets load into their full classes.
    const auto presetNamed = [&](const char* name) { return restarted->presetNamed(QString::fromUtf8(name)); };
    // The cast gives null both for a name that is not found and for a preset of another class, so
    // each line checks the two together.
    EXPECT_TRUE(qobject_cast<TextPreset*>(presetNamed("Text")));
    EXPECT_TRUE(qobject_cast<PDFFilterPreset*>(presetNamed("Apply PDF Filter")));
    EXPECT_TRUE(qobject_cast<PDFPreset*>(presetNamed("PDF")));
    EXPECT_TRUE(qobject_cast<TextEncodingPreset*>(presetNamed("Text Encoding")));
    EXPECT_TRUE(qobject_cast<TextToSpeechPreset*>(presetNamed("Text to Speech")));
    // The speech-to-text preset is not among the built-ins, so it is added by hand and then read
    // by a third registry, which opens the same store while the second still exists.
    ASSERT_TRUE(restarted->addPreset(PresetClass::of<SpeechToTextPreset>(), QStringLiteral("Transcribe")));
    QCoreApplication::processEvents();
    auto third = makeRegistry();
    EXPECT_TRUE(qobject_cast<SpeechToTextPreset*>(third->presetNamed(QStringLiteral("Transcribe"))));
}

// Seeds one user preset with different registry versions and checks which presets the upgrade
// appends behind it.
TEST_F(PresetRegistryTest, VersionStepsAppendTheNewerPresetsOnce)
{
    struct Case
    {
        qint64 storedVersion;
        QStringList appended;
    };
    // Each step adds its own presets, the newest step first. From 15 only Transcribe is missing;
    // from 14 Small File and High Quality follow it; from 13 three more come after those. A stored
    // 17 is newer than the current 16 and gets the same presets as 13, while 16 itself gets none.
    const QList<Case> cases{
        {14, {QStringLiteral("Transcribe"), QStringLiteral("Small File"), QStringLiteral("High Quality")}},
        {15, {QStringLiteral("Transcribe")}},
        {13,
         {QStringLiteral("Transcribe"), QStringLiteral("Small File"), QStringLiteral("High Quality"),
          QStringLiteral("Video to Images"), QStringLiteral("Apply PDF Filter"), QStringLiteral("Text to Speech")}},
        {17,
         {QStringLiteral("Transcribe"), QStringLiteral("Small File"), QStringLiteral("High Quality"),
          QStringLiteral("Video to Images"), QStringLiteral("Apply PDF Filter"), QStringLiteral("Text to Speech")}},
        {16, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.storedVersion);
        // All rows run in one test body, so each calls the fixture's SetUp and TearDown itself, in
        // addition to the calls GoogleTest makes around the body.
        SetUp();
        storePresets(*m_store, {presetDictionary(PresetClass::of<MP3Preset>(), QStringLiteral("com.halvard.mp3_A"),
                                                 QStringLiteral("Mine"))});
        m_store->storeObject(testCase.storedVersion, QStringLiteral("ZQRegistryVersion"));
        {
            auto registry = makeRegistry();
            QStringList names = namesOf(registry->availablePresets());
            ASSERT_FALSE(names.isEmpty());
            // The user's own preset stays in front; taking it off leaves just the appended names
            // to compare.
            EXPECT_EQ(names.takeFirst(), QStringLiteral("Mine"));
            EXPECT_EQ(names, testCase.appended);
            // Whatever was stored before, the version ends at 16, also for the row that started at
            // 17.
            EXPECT_EQ(stored(QStringLiteral("ZQRegistryVersion")).toLongLong(), 16);
            registry->save();
        }
        reopenStore();
        auto restarted = makeRegistry();
        // One more than the appended names, for the preset "Mine". A step that ran again on the
        // second start would make the list longer.
        EXPECT_EQ(restarted->availablePresets().size(), testCase.appended.size() + 1);
        TearDown();
    }
}

TEST_F(PresetRegistryTest, LoadingSkipsRepeatsMissingSettingsAndRefusedDictionaries)
{
    PersistedDictionary withoutName =
        presetDictionary(PresetClass::of<MP3Preset>(), QStringLiteral("com.halvard.mp3_NONAME"), QStringLiteral("x"));
    withoutName.remove(QStringLiteral("ZQName"));
    // The dictionary is complete apart from its type, which no class has, so the refusal can only
    // come from the type lookup.
    PersistedDictionary unknownType =
        presetDictionary(PresetClass::of<MP3Preset>(), QStringLiteral("com.halvard.mp3_UNKNOWN"), QStringLiteral("u"));
    unknownType.insert(QStringLiteral("TypeIdentifier"), QStringLiteral("com.halvard.no.such.preset"));
    storePresets(*m_store, {presetDictionary(PresetClass::of<FLACPreset>(), QStringLiteral("com.halvard.flac_1"),
                                             QStringLiteral("First")),
                            withoutName, unknownType});
    // Replaces the list storePresets wrote: flac_1 appears twice, "gone" has no dictionary, and
    // the other two have dictionaries that give no preset. One preset out of five entries is left.
    m_store->storeObject(QStringList{QStringLiteral("com.halvard.flac_1"), QStringLiteral("com.halvard.mp3_NONAME"),
                                     QStringLiteral("com.halvard.flac_1"), QStringLiteral("gone"),
                                     QStringLiteral("com.halvard.mp3_UNKNOWN")},
                         QStringLiteral("ZQPresetIdentifiers"));
    m_store->storeObject(qint64(16), QStringLiteral("ZQRegistryVersion"));
    // Has to exist before the registry, because the messages appear while the presets are loaded.
    LogCapture log;
    auto registry = makeRegistry();
    EXPECT_EQ(identifiersOf(registry->availablePresets()), QStringList{QStringLiteral("com.halvard.flac_1")});
    EXPECT_EQ(log.count(QStringLiteral("Missing preset settings for identifier gone")), 1);
    // An unknown type gives two messages: one naming the type, and one naming the identifier as if
    // its settings were missing. The dictionary without a name is dropped without its identifier
    // appearing in the log.
    EXPECT_EQ(log.count(QStringLiteral("No preset type by identifier com.halvard.no.such.preset.")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Missing preset settings for identifier com.halvard.mp3_UNKNOWN")), 1);
    EXPECT_EQ(log.count(QStringLiteral("com.halvard.mp3_NONAME")), 0);
    registry->save();
    // The save writes the list without the skipped identifiers. This differs from a preset with an
    // entry of the wrong kind, whose identifier stays in the list, as the next test shows.
    EXPECT_EQ(stored(QStringLiteral("ZQPresetIdentifiers")).toStringList(), QStringList{QStringLiteral("com.halvard.flac_1")});
}

// A stored preset with an entry of the wrong kind is named with the entry,
// in the log and to the registry's callers; one that cannot be made keeps
// its stored dictionary and its place in the stored list through a save, so
// it is there again once it can be read.
TEST_F(PresetRegistryTest, AStoredPresetThatCannotBeReadIsNamedAndKept)
{
    PersistedDictionary listName =
        presetDictionary(PresetClass::of<MP3Preset>(), QStringLiteral("com.halvard.mp3_BAD"), QStringLiteral("x"));
    // A list where the name belongs: without a readable name no preset can be made, so this one is
    // left out.
    listName.insert(QStringLiteral("ZQName"), QStringList{QStringLiteral("x")});
    PersistedDictionary textFlag =
        presetDictionary(PresetClass::of<FLACPreset>(), QStringLiteral("com.halvard.flac_2"), QStringLiteral("Second"));
    // A text where a Boolean belongs: the flag can fall back to its default, so this preset is
    // made and only reported.
    textFlag.insert(QStringLiteral("ZQIsEnabled"), QStringLiteral("yes"));
    storePresets(*m_store, {presetDictionary(PresetClass::of<FLACPreset>(), QStringLiteral("com.halvard.flac_1"),
                                             QStringLiteral("First")),
                            listName, textFlag});
    m_store->storeObject(qint64(16), QStringLiteral("ZQRegistryVersion"));
    LogCapture log;
    auto registry = makeRegistry();
    EXPECT_EQ(identifiersOf(registry->availablePresets()),
              (QStringList{QStringLiteral("com.halvard.flac_1"), QStringLiteral("com.halvard.flac_2")}));
    const QList<PresetRegistry::ReadingProblem>& problems = registry->readingProblems();
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0].identifier, QStringLiteral("com.halvard.mp3_BAD"));
    // The name is the very entry that could not be read, so the problem can be told apart only by
    // its identifier.
    EXPECT_EQ(problems[0].name, std::nullopt);
    EXPECT_TRUE(problems[0].isLeftOut);
    // An unreadable entry holds the key, the kind expected there and the kind found, in that
    // order.
    EXPECT_EQ(problems[0].entries,
              (QList<PersistedValue::UnreadableEntry>{{QStringLiteral("ZQName"), QStringLiteral("a text"),
                                                       QStringLiteral("a list")}}));
    EXPECT_EQ(problems[1].name, QStringLiteral("Second"));
    EXPECT_FALSE(problems[1].isLeftOut);
    EXPECT_EQ(problems[1].entries,
              (QList<PersistedValue::UnreadableEntry>{{QStringLiteral("ZQIsEnabled"), QStringLiteral("a Boolean"),
                                                       QStringLiteral("a text")}}));
    // Each problem is logged exactly once, in the same words its description gives to callers.
    for (const PresetRegistry::ReadingProblem& problem : problems)
        EXPECT_EQ(log.count(problem.description()), 1) << problem.description().toStdString();
    EXPECT_EQ(problems[0].description(),
              QStringLiteral("The stored preset com.halvard.mp3_BAD, whose name cannot be read, cannot be read and is "
                             "left out; its stored settings stay as they are. Not readable: “ZQName” holds a list "
                             "where a text belongs."));

    registry->save();
    // The list was stored as flac_1, mp3_BAD, flac_2. The save writes the loaded presets first and
    // the left-out identifier behind them, so it remains in the list but moves to the end.
    EXPECT_EQ(stored(QStringLiteral("ZQPresetIdentifiers")).toStringList(),
              (QStringList{QStringLiteral("com.halvard.flac_1"), QStringLiteral("com.halvard.flac_2"),
                           QStringLiteral("com.halvard.mp3_BAD")}));
    EXPECT_EQ(stored(PresetRegistry::persistenceKey(QStringLiteral("com.halvard.mp3_BAD"))).toMap(), listName);
}

// A preset made with the default of a stored entry that could not be read
// keeps its stored dictionary, entry and all, through every save that finds
// the preset as it was made; once the preset changes (or the user resets it)
// its own dictionary replaces the stored one.
TEST_F(PresetRegistryTest, AStoredEntryThatCannotBeReadStaysUntilThePresetChanges)
{
    // Makes a JPEG preset dictionary whose compression is a text. The entry sits inside the nested
    // image format map, and toMap returns a copy, so the changed map has to be inserted again.
    const auto withTextCompression = [](const QString& identifier, const QString& name) {
        PersistedDictionary dictionary = presetDictionary(PresetClass::of<JPEGPreset>(), identifier, name);
        QVariantMap format = dictionary.value(QStringLiteral("ZQImageFormat")).toMap();
        EXPECT_TRUE(format.contains(QStringLiteral("ZQJPEGCompression")));
        format.insert(QStringLiteral("ZQJPEGCompression"), QStringLiteral("very high"));
        dictionary.insert(QStringLiteral("ZQImageFormat"), format);
        return dictionary;
    };
    const auto jpegFormat = [](Preset& preset) -> JPEGFormat& {
        return static_cast<JPEGFormat&>(dynamic_cast<JPEGPreset&>(preset).imageFormat());
    };
    const PersistedDictionary changed = withTextCompression(QStringLiteral("com.halvard.jpeg_1"), QStringLiteral("One"));
    const PersistedDictionary reset = withTextCompression(QStringLiteral("com.halvard.jpeg_2"), QStringLiteral("Two"));
    const PersistedDictionary untouched =
        withTextCompression(QStringLiteral("com.halvard.jpeg_3"), QStringLiteral("Three"));
    storePresets(*m_store, {changed, reset, untouched});
    m_store->storeObject(qint64(16), QStringLiteral("ZQRegistryVersion"));
    // Reads a preset's stored dictionary afresh on each call, so the comparisons below see what
    // the latest save wrote.
    const auto storedOf = [&](const PersistedDictionary& dictionary) {
        return stored(PresetRegistry::persistenceKey(dictionary.value(QStringLiteral("ZQIdentifier")).toString())).toMap();
    };
    {
        auto registry = makeRegistry();
        const QList<Preset*> presets = registry->availablePresets();
        ASSERT_EQ(presets.size(), 3);
        ASSERT_EQ(registry->readingProblems().size(), 3);
        // 95 is the default that stands in for the unreadable "very high".
        for (Preset* preset : presets)
            EXPECT_EQ(jpegFormat(*preset).compression(), 95);
        // Saved twice, since the first save must not make the registry forget that the stored
        // dictionaries are to be kept.
        registry->save();
        registry->save();
        for (const PersistedDictionary& dictionary : {changed, reset, untouched})
            EXPECT_EQ(storedOf(dictionary), dictionary);

        // 70 differs from the 95 the preset was made with, so this save replaces the stored text
        // with the preset's own dictionary.
        jpegFormat(*presets[0]).setCompression(70);
        registry->save();
        // The compression already has its default here, so comparing values would show no change;
        // the reset itself has to release the stored dictionary.
        presets[1]->reset();
        registry->savePreset(*presets[1]);
        EXPECT_EQ(storedOf(changed), presets[0]->dictionaryRepresentation());
        EXPECT_EQ(storedOf(reset), presets[1]->dictionaryRepresentation());
        EXPECT_EQ(storedOf(untouched), untouched);
        // A change back to what was made is still the preset's own now.
        jpegFormat(*presets[0]).setCompression(95);
        registry->save();
        EXPECT_EQ(storedOf(changed), presets[0]->dictionaryRepresentation());
    }
    reopenStore();
    auto restarted = makeRegistry();
    EXPECT_EQ(storedOf(untouched), untouched);
    // Only the untouched preset still has its unreadable entry. The other two were rewritten with
    // readable values and load without a problem.
    ASSERT_EQ(restarted->readingProblems().size(), 1);
    EXPECT_EQ(restarted->readingProblems().constFirst().identifier, QStringLiteral("com.halvard.jpeg_3"));
}

// Covers a stored identifier that is just the type identifier, with no unique part behind it.
// Loading replaces it, and everything that refers to it has to change along with it.
TEST_F(PresetRegistryTest, AnIdentifierRewrittenOnLoadIsSavedAtOnceAndDefaultKeysFollowIt)
{
    storePresets(*m_store, {presetDictionary(PresetClass::of<MP3Preset>(), QStringLiteral("com.halvard.mp3"),
                                             QStringLiteral("Old MP3"))});
    m_store->storeObject(qint64(16), QStringLiteral("ZQRegistryVersion"));
    m_store->storeObject(QStringLiteral("com.halvard.mp3"), QStringLiteral("ZQDefaultPreset_audio"));
    QString rewritten;
    {
        auto registry = makeRegistry();
        ASSERT_EQ(registry->availablePresets().size(), 1);
        rewritten = registry->availablePresets().first()->id();
        EXPECT_TRUE(rewritten.startsWith(QStringLiteral("com.halvard.mp3_")));
        // Read without letting the event loop run, so the new identifier has to be written while
        // the registry is being made and not by a scheduled save.
        EXPECT_EQ(stored(QStringLiteral("ZQPresetIdentifiers")).toStringList(), QStringList{rewritten});
        // The stored default named the old identifier; left alone, it would point to no preset.
        EXPECT_EQ(stored(QStringLiteral("ZQDefaultPreset_audio")).toString(), rewritten);
        EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::audio)->name(), QStringLiteral("Old MP3"));
    }
    reopenStore();
    auto restarted = makeRegistry();
    // The rewritten identifier has its unique part, so the next load leaves it as it is.
    EXPECT_EQ(identifiersOf(restarted->availablePresets()), QStringList{rewritten});
}

TEST_F(PresetRegistryTest, AddDuplicateRemoveAndDefaults)
{
    auto registry = makeRegistry();
    // Lets the saves scheduled by the first launch run before presets are added and removed.
    QCoreApplication::processEvents();
    Preset* added = registry->addPreset(PresetClass::of<WAVPreset>(), QStringLiteral("My WAV"));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->id().startsWith(QStringLiteral("com.halvard.wav_")));
    EXPECT_EQ(registry->availablePresets().last(), added);
    // The new preset's dictionary is in the store as soon as addPreset returns, with no turn of
    // the event loop between.
    EXPECT_TRUE(stored(PresetRegistry::persistenceKey(added->id())).isValid());

    // Changed before duplicating, so that the copy can show it took over the original's settings
    // and not the defaults.
    dynamic_cast<WAVPreset&>(*added).setGenerateCoverImage(true);
    Preset* copy = registry->duplicatePreset(*added, QStringLiteral("My WAV copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(PresetClass::of<WAVPreset>().isClassOf(*copy));
    // A duplicate's identifier is a bare UUID without a type prefix, unlike that of the added
    // preset, so the whole string has to match. The duplicate also counts as custom and carries an
    // extra tag for it, while the added preset does not.
    EXPECT_TRUE(uuidPattern.match(copy->id()).hasMatch());
    EXPECT_TRUE(copy->isCustom());
    EXPECT_EQ(copy->tags(), (QStringList{MediaFile::label(MediaFile::FileType::audio), QStringLiteral("Custom")}));
    EXPECT_EQ(added->tags(), QStringList{MediaFile::label(MediaFile::FileType::audio)});
    EXPECT_TRUE(dynamic_cast<WAVPreset&>(*copy).generateCoverImage());
    const QVariantMap copyDictionary = stored(PresetRegistry::persistenceKey(copy->id())).toMap();
    // The stored copy has to carry its own name and identifier. Keeping the original's identifier
    // would give two dictionaries that claim to be the same preset.
    EXPECT_EQ(copyDictionary.value(QStringLiteral("ZQName")).toString(), QStringLiteral("My WAV copy"));
    EXPECT_EQ(copyDictionary.value(QStringLiteral("ZQIdentifier")).toString(), copy->id());

    registry->setPresetIdentifier(copy->id(), MediaFile::FileType::audio);
    // An audio preset can be chosen for video too: an explicit choice is not checked against the
    // kinds the preset handles.
    registry->setPresetIdentifier(copy->id(), MediaFile::FileType::video);
    EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::audio), copy);
    EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::video), copy);
    copy->setEnabled(false);
    // Disabling a preset changes neither its role as a default nor its place in the list for its
    // media kind.
    EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::audio), copy);
    EXPECT_TRUE(registry->availablePresets(MediaFile::FileType::audio).contains(copy));

    // Taken before the removal, as the checks after it need the identifier and must not depend on
    // the preset object.
    const QString copyIdentifier = copy->id();
    registry->removePreset(*copy);
    EXPECT_FALSE(stored(PresetRegistry::persistenceKey(copyIdentifier)).isValid());
    // Removing a preset clears each default that named it. With no choice stored, audio falls back
    // to the first preset that handles it, the built-in MP3, and not to the added WAV preset
    // further down.
    EXPECT_FALSE(registry->presetIdentifier(MediaFile::FileType::audio).has_value());
    EXPECT_FALSE(registry->presetIdentifier(MediaFile::FileType::video).has_value());
    EXPECT_FALSE(stored(QStringLiteral("ZQPresetIdentifiers")).toStringList().contains(copyIdentifier));
    EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::audio)->name(), QStringLiteral("MP3"));

    // A preset that is not in the list changes nothing.
    std::unique_ptr<Preset> stranger = PresetClass::of<MP3Preset>().make();
    const auto before = registry->availablePresets();
    registry->removePreset(*stranger);
    EXPECT_EQ(registry->availablePresets(), before);

    // A stored default naming no preset falls back; "none" never has one.
    registry->setPresetIdentifier(QStringLiteral("nothing"), MediaFile::FileType::picture);
    EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::picture)->name(), QStringLiteral("JPEG"));
    registry->setPresetIdentifier(added->id(), MediaFile::FileType::none);
    EXPECT_EQ(registry->defaultPreset(MediaFile::FileType::none), nullptr);

    reopenStore();
    // The registry is constructed in place by guaranteed copy elision, which this form needs
    // because a QObject can be neither copied nor moved.
    auto restarted = PresetRegistry(*m_store, configuration());
    EXPECT_FALSE(identifiersOf(restarted.availablePresets()).contains(copyIdentifier));
    EXPECT_TRUE(identifiersOf(restarted.availablePresets()).contains(added->id()));
}

TEST_F(PresetRegistryTest, NamesSortingAndListReplacement)
{
    auto registry = makeRegistry();
    QList<Preset*> presets;
    for (const QString& name : {QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha"),
                                QStringLiteral("apple"), QStringLiteral("Banana")})
        presets.append(PresetClass::of<MP3Preset>().make(Preset::newIdentifier(QStringLiteral("com.halvard.mp3")), name).release());
    registry->setAvailablePresets(presets);
    // Sorting ignores case: "apple" comes before "Banana", where plain character order would put
    // the capital B ahead of every lower-case name. The list itself keeps its own order, as the
    // index in the next check shows.
    EXPECT_EQ(namesOf(registry->sortedPresets()),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("apple"),
                           QStringLiteral("Banana"), QStringLiteral("beta")}));
    // Lookup by name is exact, in contrast to the sorting: "alpha" finds the third preset and not
    // "Alpha" before it, and "ALPHA" finds nothing.
    EXPECT_EQ(registry->presetNamed(QStringLiteral("alpha")), presets[2]);
    EXPECT_EQ(registry->presetNamed(QStringLiteral("ALPHA")), nullptr);

    // Connected after the first replacement, so the count starts at zero. Setting an equal list
    // sends no signal; dropping the first preset sends one.
    QSignalSpy changes(registry.get(), &PresetRegistry::availablePresetsChanged);
    registry->setAvailablePresets(presets);
    EXPECT_EQ(changes.count(), 0);
    registry->setAvailablePresets(presets.mid(1));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(PresetRegistryTest, IdentifiersThatWouldSplitASettingsKeyAreStoredEscaped)
{
    const QString identifier = QStringLiteral("odd/name\\with%slashes");
    // Slash, backslash and percent sign become %2F, %5C and %25. Escaping the percent sign as well
    // keeps keys distinct: "a/b" gives a%2Fb, while an identifier spelled "a%2Fb" gives a%252Fb.
    // Ordinary identifiers with dots and underscores stay unchanged.
    EXPECT_EQ(PresetRegistry::persistenceKey(identifier),
              QStringLiteral("ZQPresetPersistence_odd%2Fname%5Cwith%25slashes"));
    EXPECT_EQ(PresetRegistry::persistenceKey(QStringLiteral("com.halvard.mp3_1")),
              QStringLiteral("ZQPresetPersistence_com.halvard.mp3_1"));
    storePresets(*m_store, {presetDictionary(PresetClass::of<MP3Preset>(), identifier, QStringLiteral("Odd"))});
    m_store->storeObject(qint64(16), QStringLiteral("ZQRegistryVersion"));
    // Reopening makes the registry find the escaped key in a freshly read store, and the
    // identifier it reports is the unescaped one.
    reopenStore();
    auto registry = makeRegistry();
    EXPECT_EQ(identifiersOf(registry->availablePresets()), QStringList{identifier});
}

TEST_F(PresetRegistryTest, ReadOnlyKitOnlyLoads)
{
    // The local variable hides the fixture's method of the same name, even in its own initializer,
    // so the call needs this->.
    auto configuration = this->configuration();
    configuration.isReadOnly = true;
    auto registry = makeRegistry(configuration);
    // On an empty store a writable registry would make the built-ins and record its version; a
    // read-only one does neither.
    EXPECT_TRUE(registry->availablePresets().isEmpty());
    EXPECT_FALSE(stored(QStringLiteral("ZQRegistryVersion")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("ZQPresetIdentifiers")).isValid());
}

// Places a settings file of the previous version below m_previous and checks what the first start
// takes from it, what it leaves behind, and that a later start ignores the file.
TEST_F(PresetRegistryTest, PreviousVersionSettingsAreImportedOnceWithoutProgramPaths)
{
    QDir(m_previous.path()).mkpath(QStringLiteral("Library/Preferences"));
    const QString file = QDir(m_previous.path()).filePath(QStringLiteral("Library/Preferences/com.halvard.Talvo-3.plist"));
    auto writeFile = [&](const QString& name) {
        // The older preset form names a class with its module instead of a type identifier and
        // stores the metadata choice negated.
        QVariantMap preset{{QStringLiteral("ZQClassName"), QStringLiteral("Talvo_3.ZQMP3Preset")},
                           {QStringLiteral("ZQIdentifier"), QStringLiteral("OLD-1")},
                           {QStringLiteral("ZQName"), name},
                           {QStringLiteral("ZQDoNotCopyMetadata"), true}};
        // The keys cover each outcome of the import: the preset list and its dictionary are taken
        // over, and so is HVSomeChoice. The two program paths, the automation permission and
        // OtherKey, which has neither prefix, are not.
        QVariantMap contents{{QStringLiteral("ZQPresetIdentifiers"), QStringList{QStringLiteral("OLD-1")}},
                             {QStringLiteral("ZQPresetPersistence_OLD-1"), preset},
                             {QStringLiteral("HVCustomFFmpegPath"), QStringLiteral("/tmp/evil-ffmpeg")},
                             {QStringLiteral("HVCustomExifToolPath"), QStringLiteral("/tmp/evil-exiftool")},
                             {QStringLiteral("HVAllowAutomationURLsWithoutAsking"), true},
                             {QStringLiteral("HVSomeChoice"), 7},
                             {QStringLiteral("OtherKey"), 1}};
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file object is local to the lambda, so it is flushed and closed on return, before a
        // registry reads the file.
        out.write(*HV::PropertyList::xmlData(contents));
    };
    writeFile(QStringLiteral("Imported MP3"));
    {
        auto registry = makeRegistry();
        ASSERT_EQ(registry->availablePresets().size(), 1);
        Preset* imported = registry->availablePresets().first();
        EXPECT_TRUE(PresetClass::of<MP3Preset>().isClassOf(*imported));
        EXPECT_EQ(imported->name(), QStringLiteral("Imported MP3"));
        // The negated flag is turned round: ZQDoNotCopyMetadata true becomes copyMetadata false.
        EXPECT_FALSE(imported->copyMetadata());
        EXPECT_FALSE(stored(QStringLiteral("HVCustomFFmpegPath")).isValid());
        EXPECT_FALSE(stored(QStringLiteral("HVCustomExifToolPath")).isValid());
        EXPECT_FALSE(stored(QStringLiteral("HVAllowAutomationURLsWithoutAsking")).isValid());
        EXPECT_EQ(stored(QStringLiteral("HVSomeChoice")).toLongLong(), 7);
        EXPECT_FALSE(stored(QStringLiteral("OtherKey")).isValid());
        EXPECT_EQ(stored(QStringLiteral("ZQRegistryVersion")).toLongLong(), 16);
        // Saving writes the imported preset in the current form: the class name gives way to the
        // type identifier and the negated flag to CopyMetadata, while the identifier OLD-1 is
        // kept.
        registry->save();
        const QVariantMap saved = stored(PresetRegistry::persistenceKey(QStringLiteral("OLD-1"))).toMap();
        EXPECT_FALSE(saved.contains(QStringLiteral("ZQClassName")));
        EXPECT_FALSE(saved.contains(QStringLiteral("ZQDoNotCopyMetadata")));
        EXPECT_EQ(saved.value(QStringLiteral("TypeIdentifier")).toString(), QStringLiteral("com.halvard.mp3"));
        EXPECT_EQ(saved.value(QStringLiteral("CopyMetadata")), QVariant(false));
    }
    // A second start does not take the file over again.
    writeFile(QStringLiteral("Changed since"));
    reopenStore();
    auto restarted = makeRegistry();
    ASSERT_EQ(restarted->availablePresets().size(), 1);
    EXPECT_EQ(restarted->availablePresets().first()->name(), QStringLiteral("Imported MP3"));
}

TEST_F(PresetRegistryTest, FullyCustomPresetsFromThePreviousVersionWaitForConfirmation)
{
    QDir(m_previous.path()).mkpath(QStringLiteral("Library/Preferences"));
    // The dictionary comes from a current preset, so the arrival through the import is what the
    // confirmation is checked against, not an old format.
    auto made = PresetClass::of<FullyCustomVideoPreset>().make();
    const QString identifier = made->id();
    QVariantMap contents{{QStringLiteral("ZQPresetIdentifiers"), QStringList{identifier}},
                         {QStringLiteral("ZQPresetPersistence_") + identifier, made->dictionaryRepresentation()}};
    QFile out(QDir(m_previous.path()).filePath(QStringLiteral("Library/Preferences/com.halvard.Talvo-3.plist")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(*HV::PropertyList::xmlData(contents));
    // The file object lives until the end of the test, so it is closed here to get its buffered
    // contents to disk before the registry reads them.
    out.close();
    auto registry = makeRegistry();
    ASSERT_EQ(registry->availablePresets().size(), 1);
    auto* imported = dynamic_cast<FullyCustomVideoPreset*>(registry->availablePresets().first());
    ASSERT_NE(imported, nullptr);
    EXPECT_TRUE(imported->needsArgumentConfirmation());
}

TEST_F(PresetRegistryTest, MissingOrUnreadablePreviousSettingsGiveTheBuiltIns)
{
    QDir(m_previous.path()).mkpath(QStringLiteral("Library/Preferences"));
    QFile out(QDir(m_previous.path()).filePath(QStringLiteral("Library/Preferences/com.halvard.Talvo-3.plist")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a property list");
    out.close();
    auto registry = makeRegistry();
    // A file that cannot be parsed does not stop the first launch: it gives the same number of
    // presets as builtInNames.
    EXPECT_EQ(registry->availablePresets().size(), 21);
}

TEST(PresetClasses, ListsHoldEveryClassInOrderWithDistinctIdentifiers)
{
    EXPECT_EQ(PresetRegistry::audioPresetTypes().size(), 15);
    EXPECT_EQ(PresetRegistry::imagePresetTypes().size(), 12);
    EXPECT_EQ(PresetRegistry::pdfPresetTypes().size(), 2);
    EXPECT_EQ(PresetRegistry::textPresetTypes().size(), 3);
    EXPECT_EQ(PresetRegistry::videoPresetTypes().size(), 31);
    // The five lists add up to 63 (15 + 12 + 2 + 3 + 31), so at least two of the 65 classes are in
    // none of them. A new class has to be counted both here and in its own list.
    ASSERT_EQ(PresetRegistry::allPresetTypes().size(), 65);
    EXPECT_EQ(PresetRegistry::allPresetTypes().first()->className(), QStringLiteral("AIFFPreset"));
    EXPECT_EQ(PresetRegistry::allPresetTypes().last()->className(), QStringLiteral("CustomVideoPreset"));
    // A set drops repeats, so its final size equals the number of classes only if no two share a
    // type identifier.
    QSet<QString> identifiers;
    for (const PresetClass* presetClass : PresetRegistry::allPresetTypes()) {
        EXPECT_TRUE(presetClass->presetTypeIdentifier().startsWith(QStringLiteral("com.halvard.")));
        identifiers.insert(presetClass->presetTypeIdentifier());
    }
    EXPECT_EQ(identifiers.size(), 65);
}

TEST(PresetClasses, StoredClassNamesResolveThroughTheRewriteSteps)
{
    struct Case
    {
        QString storedName;
        const PresetClass* expected;
        // Whether the lookup reports the name as unknown; a null result alone does not imply a
        // message.
        bool logs;
    };
    // The first three rows lose the module name and, where present, the ZQ prefix:
    // Talvo_3.ZQMP4Preset resolves to MP4Preset. The ringtone and GIF rows need a renaming on top.
    // DVDPreset gives no class and no message, while an unknown name gives no class and one
    // message.
    const QList<Case> cases{
        {QStringLiteral("Talvo_3.ZQMP4Preset"), &PresetClass::of<MP4Preset>(), false},
        {QStringLiteral("Talvo.MP3Preset"), &PresetClass::of<MP3Preset>(), false},
        {QStringLiteral("TalvoKit.ZQFLACPreset"), &PresetClass::of<FLACPreset>(), false},
        {QStringLiteral("TalvoKit.iPhoneRingtonePreset"), &PresetClass::of<RingtonePreset>(), false},
        {QStringLiteral("TalvoKit.GIFAnimationPreset"), &PresetClass::of<GIFAnimation::Preset>(), false},
        {QStringLiteral("TalvoKit.iPadPreset"), &PresetClass::of<iPadPreset>(), false},
        {QStringLiteral("TalvoKit.DVDPreset"), nullptr, false},
        {QStringLiteral("Talvo_3.NoSuchPreset"), nullptr, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.storedName.toStdString());
        // A new capture for each row, so messages from earlier rows do not count.
        LogCapture log;
        EXPECT_EQ(PresetRegistry::presetClass(testCase.storedName), testCase.expected);
        EXPECT_EQ(log.count(QStringLiteral("Class doesn't exist for ") + testCase.storedName), testCase.logs ? 1 : 0);
    }
    // The class name decides alone, also over a valid type identifier.
    const PersistedDictionary dictionary{{QStringLiteral("ZQClassName"), QStringLiteral("TalvoKit.Nothing")},
                                         {QStringLiteral("TypeIdentifier"), QStringLiteral("com.halvard.mp3")}};
    EXPECT_EQ(PresetRegistry::classIn(dictionary), nullptr);
    LogCapture log;
    // With neither a class name nor a type identifier there is nothing to look up, which has a
    // message of its own.
    EXPECT_EQ(PresetRegistry::classIn({{QStringLiteral("ZQName"), QStringLiteral("x")}}), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Missing class name and identifier: ")), 1);
}

TEST(PresetClasses, CreatePresetLogsWhatItRefuses)
{
    LogCapture log;
    EXPECT_EQ(PresetRegistry::createPreset({{QStringLiteral("ZQName"), QStringLiteral("x")}}), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Missing class in ")), 1);
    // The type is known here but the identifier is missing, so the refusal comes from making the
    // preset and its message names the class.
    EXPECT_EQ(PresetRegistry::createPreset({{QStringLiteral("TypeIdentifier"), QStringLiteral("com.halvard.mp3")},
                                            {QStringLiteral("ZQName"), QStringLiteral("No identifier")}}),
              nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Cannot create preset of class MP3Preset from ")), 1);
    // Type, identifier and name are enough to make a preset. The identifier is taken as given,
    // even a plain "X" without the type prefix.
    std::unique_ptr<Preset> made = PresetRegistry::createPreset(
        {{QStringLiteral("TypeIdentifier"), QStringLiteral("com.halvard.mp3")},
         {QStringLiteral("ZQIdentifier"), QStringLiteral("X")},
         {QStringLiteral("ZQName"), QStringLiteral("Y")}});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id(), QStringLiteral("X"));
}
