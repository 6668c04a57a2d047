/*
 * Exercises the typed kit settings over a key-value store: defaults, stored keys and types,
 * languages, remove actions, a store backed by a fixed file, and the copying of prefixed entries.
 * The fixture gives each of its tests a store under a fresh suite name. The settings object reads
 * and writes through that store, so a test can set a value on one side and inspect it on the
 * other.
 */
#include "HVCore/Settings/PropertyList.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A store over a suite of its own in the run's settings folder.
class KitSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The random name keeps entries of other tests and earlier runs out, without which the
        // test of the defaults could find stored values.
        m_suite = QStringLiteral("test.kit.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_store = std::make_unique<SettingsManager>(m_suite);
        ASSERT_TRUE(m_folder.isValid());
    }

    // The result works on the store itself, not on a snapshot: what is set through it shows in
    // m_store at once, and entries put into m_store are read by it.
    TalvoKitSettings settings() const { return TalvoKitSettings(*m_store); }
    std::unique_ptr<SettingsManager> m_store;
    QString m_suite;
    // Removed with its contents when the fixture goes. It serves as the target of a custom move
    // and as the place of the property list file.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(KitSettingsTest, AFreshStoreReadsTheDefaults)
{
    const TalvoKitSettings kit = settings();
    EXPECT_FALSE(kit.lowPowerMode());
    EXPECT_TRUE(kit.saveFilesToSourceFolder());
    EXPECT_FALSE(kit.removeOriginalFiles());
    EXPECT_FALSE(kit.disableThumbnails());
    EXPECT_EQ(kit.defaultSubtitlesLanguage(), Language::unspecified());
    EXPECT_TRUE(kit.automaticallyDetectExternalSubtitles());
    EXPECT_TRUE(kit.processDirectoriesRecursively());
    EXPECT_FALSE(kit.includeRootFolderInSubpath());
    EXPECT_FALSE(kit.preservesCreationDate());
    EXPECT_FALSE(kit.preservesModificationDate());
    EXPECT_FALSE(kit.removeOriginalSubtitleFiles());
    EXPECT_TRUE(kit.removeOriginalSubtitleFilesAction() == RemoveAction::moveToTrash());
    EXPECT_TRUE(kit.removeOriginalFilesAction() == RemoveAction::moveToTrash());
    EXPECT_FALSE(kit.includePresetNameInFileName());
    EXPECT_EQ(kit.numberOfConversionsPerformed(), 0);
    EXPECT_TRUE(kit.automaticallyStartConversionsFromExternalSources());
    EXPECT_FALSE(kit.clearsFinishedItemsRightAway());
    EXPECT_EQ(kit.maxNumberOfConcurrentConversions(), std::nullopt);
    // The two language settings differ when nothing is stored: audio gives nullopt, subtitles give
    // the unspecified language.
    EXPECT_EQ(kit.defaultAudioLanguage(), std::nullopt);
    EXPECT_TRUE(kit.automaticallyDetectSubtitlesLanguage());
    EXPECT_EQ(kit.defaultSubtitlesEncoding(), TalvoKitSettings::utf8EncodingCode);
    EXPECT_FALSE(kit.preserveRelativeDirectoryStructure());
}

TEST_F(KitSettingsTest, ValuesAreStoredUnderTheirKeysWithTheirTypes)
{
    TalvoKitSettings kit = settings();
    kit.setLowPowerMode(true);
    kit.setSaveFilesToSourceFolder(false);
    kit.setNumberOfConversionsPerformed(42);
    kit.setMaxNumberOfConcurrentConversions(3);
    kit.setDefaultSubtitlesEncoding(30);
    kit.setProcessDirectoriesRecursively(false);

    // Another store over the same suite (the helper's) reads the same file.
    SettingsManager other(m_suite);
    // These reads go past the typed getters to the raw entries. The keys begin with HV or ZQ
    // depending on the setting, and a renamed key would lose the values already stored under it.
    EXPECT_EQ(other.storedObject("HVLowPowerMode"), true);
    EXPECT_EQ(other.storedObject("ZQSaveFilesToSourceFolder"), false);
    EXPECT_EQ(other.storedObject("HVNumberOfConversionsPerformed").toLongLong(), 42);
    EXPECT_EQ(other.storedObject("ZQProcessDirectoriesRecursively"), false);
    const TalvoKitSettings helper(other);
    EXPECT_TRUE(helper.lowPowerMode());
    EXPECT_EQ(helper.maxNumberOfConcurrentConversions(), 3);
    EXPECT_EQ(helper.defaultSubtitlesEncoding(), 30u);

    // Setting nullopt removes the entry instead of storing an empty one.
    kit.setMaxNumberOfConcurrentConversions(std::nullopt);
    EXPECT_FALSE(m_store->storedObject("HVMaxNumberOfConcurrentConversions").isValid());

    // A wrongly typed entry reads as the default.
    m_store->storeObject(QStringLiteral("yes"), "ZQPreserveCreationDate");
    // QVariant's own conversion would turn the text "yes" into true, so false here shows that the
    // getter checks the type and does not convert.
    EXPECT_FALSE(kit.preservesCreationDate());
}

TEST_F(KitSettingsTest, LanguagesAreStoredAsTheirCodes)
{
    TalvoKitSettings kit = settings();
    const Language czech = Language::allLanguagesCodeMap().value("ces", Language::unspecified());
    kit.setDefaultSubtitlesLanguage(czech);
    // The language was looked up by its three-letter code ces, but the two-letter code is what
    // gets stored.
    EXPECT_EQ(m_store->storedObject("ZQDefaultSubtitlesLanguage"), QStringLiteral("cs"));
    EXPECT_EQ(kit.defaultSubtitlesLanguage(), czech);
    kit.setDefaultSubtitlesLanguage(Language::unspecified());
    EXPECT_EQ(kit.defaultSubtitlesLanguage(), Language::unspecified());

    kit.setDefaultAudioLanguage(czech);
    EXPECT_EQ(kit.defaultAudioLanguage(), czech);
    kit.setDefaultAudioLanguage(std::nullopt);
    EXPECT_FALSE(m_store->storedObject("HVDefaultAudioLanguage").isValid());

    // Three-letter codes from elsewhere are understood; unknown codes read
    // as each setting's default.
    m_store->storeObject(QStringLiteral("cze"), "HVDefaultAudioLanguage");
    EXPECT_EQ(kit.defaultAudioLanguage(), czech);
    m_store->storeObject(QStringLiteral("xx"), "HVDefaultAudioLanguage");
    m_store->storeObject(QStringLiteral("xx"), "ZQDefaultSubtitlesLanguage");
    EXPECT_EQ(kit.defaultAudioLanguage(), std::nullopt);
    EXPECT_EQ(kit.defaultSubtitlesLanguage(), Language::unspecified());
}

TEST_F(KitSettingsTest, RemoveActionsKeepTheirJSONAndTheFolderBookmark)
{
    TalvoKitSettings kit = settings();
    const QUrl folder = QUrl::fromLocalFile(m_folder.path() + QStringLiteral("/"));
    kit.setRemoveOriginalFilesAction(RemoveAction::customMove(folder));
    // The action is stored as its JSON bytes. A custom folder adds a second entry, under the
    // setting's key with .url.bookmark appended, which holds the cleaned path without the trailing
    // slash of the URL.
    EXPECT_EQ(m_store->storedObject("HVRemoveOriginalFilesAction").toByteArray(),
              RemoveAction::customMove(folder).jsonData());
    EXPECT_EQ(m_store->storedObject("HVRemoveOriginalFilesAction.url.bookmark"), QDir::cleanPath(m_folder.path()));
    EXPECT_TRUE(kit.removeOriginalFilesAction() == RemoveAction::customMove(folder));

    kit.setRemoveOriginalFilesAction(RemoveAction::deleteFile());
    EXPECT_TRUE(kit.removeOriginalFilesAction() == RemoveAction::deleteFile());
    // Choosing another action leaves the bookmark entry behind, so its presence does not mean that
    // a custom move is in force; the JSON entry decides.
    EXPECT_TRUE(m_store->storedObject("HVRemoveOriginalFilesAction.url.bookmark").isValid());

    kit.setRemoveOriginalSubtitleFilesAction(RemoveAction::deleteFile());
    EXPECT_TRUE(kit.removeOriginalSubtitleFilesAction() == RemoveAction::deleteFile());

    // The second sample is valid JSON but names two actions. Since one of them is delete, picking
    // either would risk the loss of a file; damaged entries fall back to the Trash.
    for (const QByteArray& damaged : {QByteArray("not json"), QByteArray(R"({"delete":{},"moveToTrash":{}})")}) {
        m_store->storeObject(damaged, "HVRemoveOriginalFilesAction");
        EXPECT_TRUE(kit.removeOriginalFilesAction() == RemoveAction::moveToTrash());
    }
}

TEST_F(KitSettingsTest, AFileBackedStoreReadsTheFileAndDropsWrites)
{
    const QVariantMap contents {{"HVLowPowerMode", true},
                                {"ZQDefaultSubtitlesLanguage", "de"},
                                {"HVRemoveOriginalFilesAction", QByteArray(R"({"delete":{}})")}};
    const QString path = m_folder.filePath("fixed.plist");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*HV::PropertyList::xmlData(contents));
    // Closed before the store is made, so that buffered bytes are on disk when it reads the path.
    file.close();

    const auto store = SettingsManager::withFileBacking(path);
    TalvoKitSettings kit(*store);
    EXPECT_TRUE(kit.lowPowerMode());
    EXPECT_EQ(kit.defaultSubtitlesLanguage().code(), QStringLiteral("de"));
    EXPECT_TRUE(kit.removeOriginalFilesAction() == RemoveAction::deleteFile());
    // The file has no entry for this setting, so the default still applies.
    EXPECT_TRUE(kit.processDirectoriesRecursively());

    // Compared byte for byte at the end, which also catches a rewrite that kept the values but
    // changed their form.
    const QByteArray before = [&] {
        QFile reread(path);
        reread.open(QIODevice::ReadOnly);
        return reread.readAll();
    }();
    // A setter and the bulk copy are two ways to write; neither may change the values read from
    // this store or the file behind it.
    kit.setLowPowerMode(false);
    kit.copyPrefixedEntries({{"ZQDisableThumbnails", true}});
    EXPECT_TRUE(kit.lowPowerMode());
    EXPECT_FALSE(kit.disableThumbnails());
    QFile reread(path);
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), before);
}

TEST_F(KitSettingsTest, CopyingTakesOnlyPrefixedEntries)
{
    TalvoKitSettings kit = settings();
    // The prefixes are HV and ZQ, and their case counts: zqLowercase is left out just as DropZones
    // is.
    kit.copyPrefixedEntries({{"ZQDisableThumbnails", true},
                             {"HVNumberOfConversionsPerformed", 9},
                             {"zqLowercase", true},
                             {"DropZones", QVariantList {}}});
    EXPECT_TRUE(kit.disableThumbnails());
    EXPECT_EQ(kit.numberOfConversionsPerformed(), 9);
    EXPECT_FALSE(m_store->storedObject("zqLowercase").isValid());
    EXPECT_FALSE(m_store->storedObject("DropZones").isValid());
}

TEST(KitSettings, NTSCRegionsByLocaleIdentifier)
{
    // The answer goes by the whole identifier, not by the region alone: en_US counts but es_US
    // does not, and ja_JP no longer counts once a calendar is appended.
    for (const char* identifier : {"en_US", "fr_CA", "es_MX", "ja_JP", "ko_KR"})
        EXPECT_TRUE(TalvoKitSettings::usesNTSC(QString::fromLatin1(identifier))) << identifier;
    for (const char* identifier : {"es_US", "en_GB", "de_DE", "ja_JP@calendar=japanese"})
        EXPECT_FALSE(TalvoKitSettings::usesNTSC(QString::fromLatin1(identifier))) << identifier;
    // The current locale of the tests is en_US.
    EXPECT_TRUE(TalvoKitSettings::usesNTSC());
}

TEST(KitSettings, TheKitStoreIsTheSharedSuite)
{
    // Comparing the file paths shows that both names lead to one store without setting any entry
    // in the shared suite.
    EXPECT_EQ(TalvoKitSettings::kit().store().filePath(),
              SettingsManager::suiteFilePath(QStringLiteral("group.halvard.TalvoKit")));
}
