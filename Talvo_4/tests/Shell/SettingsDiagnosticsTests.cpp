/*
 * Checks the texts that describe the application's state: the short settings summary, the full
 * settings dictionary, the list of options and the state item of a queued group. The settings
 * tests share process-wide stores, so their fixture writes known defaults before and after each
 * test. A test then changes a value through the settings objects or directly in a store, and reads
 * it back through the diagnostics. The group test goes through the shared conversion queue instead
 * and has to empty it again.
 */
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/SettingsManager+Diagnostics.h"
#include "Talvo_4/Shell/TalvoApplicationStateProvider.h"

#include "TalvoTestSupport.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Text/StringExtensions.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Puts back every setting a test of this file changes.
class SettingsDiagnosticsTexts : public ::testing::Test
{
protected:
    // Run on both sides of a test: before it, because the stores may hold values from elsewhere,
    // and after it, so that later tests do not inherit a change.
    void SetUp() override { restoreDefaults(); }
    void TearDown() override { restoreDefaults(); }

    // A test that changes a further setting needs it added here, or has to put it back itself as
    // the custom FFmpeg test does.
    static void restoreDefaults()
    {
        TalvoKitSettings kit = TalvoKitSettings::kit();
        kit.setAutomaticallyDetectExternalSubtitles(true);
        kit.setClearsFinishedItemsRightAway(false);
        kit.setFixedDestinationURL(std::nullopt);
        kit.setLowPowerMode(false);
        kit.setMaxNumberOfConcurrentConversions(std::nullopt);
        kit.setSaveFilesToSourceFolder(true);
        kit.setAutomaticallyDetectSubtitlesLanguage(true);
        kit.setPreservesCreationDate(false);
        kit.setRemoveOriginalFiles(false);
        kit.setRemoveOriginalFilesAction(RemoveAction::moveToTrash());
        TalvoKitSettings::kit().setProcessDirectoriesRecursively(true);
        TalvoSettings application = TalvoSettings::application();
        application.setQuitWhenDone(false);
        application.setPutComputerToSleepWhenDone(false);
    }

    // The digest is worked out at run time from the provider's own value, so the expected text
    // needs no fixed digest.
    static QString digestLine()
    {
        return QStringLiteral("==================== ")
            + HV::String::md5Digest(BasicApplicationStateProvider::createBinaryMD5sApplicationStateItem().value)
            + QStringLiteral(" ==========================");
    }

    // Builds the whole summary. Eight settings are listed whatever their value, and options that
    // differ from their default follow the dashes. With no changed lines the text ends in "-----"
    // and the closing fence; with "quitWhenDone: true" that line stands between the two.
    static QString expected(const QStringList& changedLines)
    {
        // The lines for defaultSubtitlesEncoding and lastEmailAddressUsed rest on what the stores
        // hold, as restoreDefaults() does not write those two.
        QStringList lines = {QStringLiteral("```"),
                             digestLine(),
                             QStringLiteral("automaticallyDetectExternalSubtitles: true"),
                             QStringLiteral("clearsFinishedItemsRightAway: false"),
                             QStringLiteral("defaultSubtitlesEncoding: Unicode (UTF-8)"),
                             QStringLiteral("fixedDestinationURL: nil"),
                             QStringLiteral("lastEmailAddressUsed: nil"),
                             QStringLiteral("lowPowerMode: false"),
                             QStringLiteral("maxNumberOfConcurrentConversions: nil"),
                             QStringLiteral("saveFilesToSourceFolder: true"),
                             QStringLiteral("-----")};
        lines += changedLines;
        // The closing fence is joined on separately, so it comes after the changed lines and the
        // text has no newline at its end.
        return lines.join(QLatin1Char('\n')) + QStringLiteral("\n```");
    }
};

TEST_F(SettingsDiagnosticsTexts, TheSummaryWithDefaultsAndWithQuitWhenDone)
{
    // Compared as a whole text, so an extra line, a missing one or a changed order fails as well
    // as a wrong value.
    EXPECT_EQ(SettingsDiagnostics::shortenedLogString(SettingsManager::shared()), expected({}));
    TalvoSettings::application().setQuitWhenDone(true);
    EXPECT_EQ(SettingsDiagnostics::shortenedLogString(SettingsManager::shared()),
              expected({QStringLiteral("quitWhenDone: true")}));
    // Written back to the default, the option is default again.
    TalvoSettings::application().setQuitWhenDone(false);
    // What counts is the value, not whether it was ever written: the quitWhenDone line has to
    // vanish again.
    EXPECT_EQ(SettingsDiagnostics::shortenedLogString(SettingsManager::shared()), expected({}));
}

TEST_F(SettingsDiagnosticsTexts, TheDictionaryLeavesOutUnsetOptionalValues)
{
    const QVariantMap entries = SettingsDiagnostics::dictionaryRepresentation(SettingsManager::shared());
    for (const char* absent : {"customExifToolPath", "customFFmpegPath", "lastEmailAddressUsed",
                               "maxNumberOfConcurrentConversions"})
        EXPECT_FALSE(entries.contains(QString::fromLatin1(absent))) << absent;
    // Unlike the optional values above, an unset destination keeps its entry, with the text "nil".
    EXPECT_EQ(entries.value(QStringLiteral("fixedDestinationURL")), QVariant(QStringLiteral("nil")));
    EXPECT_EQ(entries.value(QStringLiteral("removeOriginalFilesAction")), QVariant(QStringLiteral("moveToTrash")));
    EXPECT_EQ(entries.value(QStringLiteral("playsSoundsWhenDone")), QVariant(true));
    // Every one of these kinds has an entry of its own, the kind's name being appended to a common
    // prefix, as in "lastUsedPresetNameForMediaType_pdf".
    for (const char* kind : {"none", "audio", "video", "picture", "pdf", "text"})
        EXPECT_TRUE(entries.contains(QStringLiteral("lastUsedPresetNameForMediaType_") + QString::fromLatin1(kind))) << kind;
    // Catches entries that nobody named above. A setting added to or taken from the dictionary
    // changes this number.
    EXPECT_EQ(entries.size(), 31);
}

// Each value set in the store the code reads it from shows in both texts.
TEST_F(SettingsDiagnosticsTexts, ValuesAreReadWhereTheCodeReadsThem)
{
    // Declared before the cases, whose functions refer to it, so the folder exists for as long as
    // they may run.
    QTemporaryDir folder;
    struct Case
    {
        const char* name;
        // Run inside the loop, not when the table is built, so each change is made on freshly
        // restored defaults.
        std::function<void()> set;
        QString summaryLine; // empty: the value is not in the summary
        // Kept apart from the summary line because the names can differ: the sleep case reads
        // "putComputerToSleepWhenDone" in the summary but "putsComputerToSleepWhenDone" in the
        // dictionary.
        QString key;
        QVariant value;
    };
    // The URL as text, since both outputs carry the destination as a string and not as a QUrl.
    const QString folderURL = QUrl::fromLocalFile(folder.path()).toString();
    const Case cases[] = {
        {"clears finished", [] { TalvoKitSettings::kit().setClearsFinishedItemsRightAway(true); },
         QStringLiteral("clearsFinishedItemsRightAway: true"), QStringLiteral("clearsFinishedItemsRightAway"), true},
        {"low power", [] { TalvoKitSettings::kit().setLowPowerMode(true); }, QStringLiteral("lowPowerMode: true"),
         QStringLiteral("lowPowerMode"), true},
        {"limit", [] { TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(3); },
         QStringLiteral("maxNumberOfConcurrentConversions: 3"), QStringLiteral("maxNumberOfConcurrentConversions"),
         qint64(3)},
        {"fixed destination", [&] { TalvoKitSettings::kit().setFixedDestinationURL(QUrl::fromLocalFile(folder.path())); },
         QStringLiteral("fixedDestinationURL: ") + folderURL, QStringLiteral("fixedDestinationURL"), folderURL},
        {"beside the source", [] { TalvoKitSettings::kit().setSaveFilesToSourceFolder(false); },
         QStringLiteral("saveFilesToSourceFolder: false"), QStringLiteral("saveFilesToSourceFolder"), false},
        {"creation date", [] { TalvoKitSettings::kit().setPreservesCreationDate(true); },
         QStringLiteral("preservesCreationDate: true"), QStringLiteral("preservesCreationDate"), true},
        {"recursion", [] { TalvoKitSettings::kit().setProcessDirectoriesRecursively(false); },
         QStringLiteral("processDirectoriesRecursively: false"), QStringLiteral("processDirectoriesRecursively"), false},
        {"sleep", [] { TalvoSettings::application().setPutComputerToSleepWhenDone(true); },
         QStringLiteral("putComputerToSleepWhenDone: true"), QStringLiteral("putsComputerToSleepWhenDone"), true},
        {"remove into a folder",
         [&] { TalvoKitSettings::kit().setRemoveOriginalFilesAction(RemoveAction::customMove(QUrl::fromLocalFile(folder.path()))); },
         QStringLiteral("removeOriginalFilesAction: customMove(") + folderURL + QLatin1Char(')'),
         QStringLiteral("removeOriginalFilesAction"), QStringLiteral("customMove(") + folderURL + QLatin1Char(')')},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Stops changes from piling up: when the limit is tested, low power mode from the case
        // before is off again.
        restoreDefaults();
        testCase.set();
        const QString summary = SettingsDiagnostics::shortenedLogString(SettingsManager::shared());
        // Splitting first makes this a match of a whole line. It holds for a setting of the fixed
        // block, such as lowPowerMode, and for one listed after the dashes, such as
        // preservesCreationDate.
        EXPECT_TRUE(summary.split(QLatin1Char('\n')).contains(testCase.summaryLine)) << summary.toStdString();
        EXPECT_EQ(SettingsDiagnostics::dictionaryRepresentation(SettingsManager::shared()).value(testCase.key),
                  testCase.value);
    }
}

// The custom FFmpeg is the one of the kit's store, which the runner reads;
// a path left in the application's store is not reported.
TEST_F(SettingsDiagnosticsTexts, TheCustomFFmpegIsReadFromTheKitsStore)
{
    // Builds the dictionary anew on each call, so it shows the stores as they are at that moment.
    const auto reported = [] {
        return SettingsDiagnostics::dictionaryRepresentation(SettingsManager::shared()).value(QStringLiteral("customFFmpegPath"));
    };
    SettingsManager::shared().storeObject(QStringLiteral("/opt/elsewhere/ffmpeg"), QStringLiteral("HVCustomFFmpegPath"));
    // A key that is not in the map gives an invalid QVariant, so this means the entry is absent,
    // not empty.
    EXPECT_FALSE(reported().isValid());
    // Both stores now hold a path under the same key, and the different paths show which one was
    // read.
    SettingsManager::talvoKit().storeObject(QStringLiteral("/opt/kit/ffmpeg"), QStringLiteral("HVCustomFFmpegPath"));
    EXPECT_EQ(reported(), QVariant(QStringLiteral("/opt/kit/ffmpeg")));
    // restoreDefaults() does not cover this key, so the test resets both stores itself. The checks
    // above are EXPECTs, which let a failing test run on to this point.
    SettingsManager::shared().storeObject(QVariant(), QStringLiteral("HVCustomFFmpegPath"));
    SettingsManager::talvoKit().storeObject(QVariant(), QStringLiteral("HVCustomFFmpegPath"));
}

TEST_F(SettingsDiagnosticsTexts, OptionsAreTwelveInTheirOrder)
{
    const QList<TalvoSettings::Option> options = TalvoSettings::application().options();
    QStringList names;
    for (const TalvoSettings::Option& option : options) {
        names.append(option.name);
        // Holds only because the fixture has just written the defaults; a value left over from
        // another test would show up here by name.
        EXPECT_TRUE(option.isDefault()) << option.name.toStdString();
    }
    // The list comparison covers the order too, so two options that change places fail it.
    EXPECT_EQ(names, (QStringList{QStringLiteral("automaticallyDetectSubtitlesLanguage"),
                                  QStringLiteral("automaticallyStartConversionsFromExternalSources"),
                                  QStringLiteral("preservesCreationDate"), QStringLiteral("preservesModificationDate"),
                                  QStringLiteral("preserveRelativeDirectoryStructure"),
                                  QStringLiteral("processDirectoriesRecursively"),
                                  QStringLiteral("putComputerToSleepWhenDone"), QStringLiteral("quitWhenDone"),
                                  QStringLiteral("removeOriginalFiles"), QStringLiteral("removeOriginalFilesAction"),
                                  QStringLiteral("removeOriginalSubtitleFiles"),
                                  QStringLiteral("removeOriginalSubtitleFilesAction")}));
}

TEST(TalvoApplicationStateProvider, AGroupOfTwoFilesIsOneItem)
{
    QTemporaryDir folder;
    ConversionGroup::MediaFiles files;
    for (const char* name : {"one.wav", "two.wav"}) {
        const QString path = TalvoTestSupport::makeAudio(folder.filePath(QString::fromLatin1(name)), 1);
        // Logging and the search for side files are switched off, which keeps the making to the
        // given file alone.
        auto making = MediaFileFactory::mediaFile(QUrl::fromLocalFile(path), {.suppressLogging = true, .detectSideFiles = false});
        // Blocks until the coroutine has finished while still running an event loop, so steps that
        // need events can go on.
        std::unique_ptr<MediaFile> file = QCoro::waitFor(std::move(making));
        ASSERT_NE(file, nullptr);
        // The group's list holds shared pointers, so ownership passes from the unique pointer
        // here.
        files.append(std::shared_ptr<MediaFile>(std::move(file)));
    }
    // A fresh identifier makes the item's name unique, even if the shared queue held another group
    // called "Tones".
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto group = std::make_shared<ConversionGroup>(QStringLiteral("Tones"), id);
    group->setPreset(PresetRegistry::shared().presetNamed(QStringLiteral("MP3")));
    group->addFiles(files, ConversionGroup::FileAddingMode::regular);
    ConversionQueue::shared().addGroup(group);

    // Takes no group: the provider finds it through the shared queue, which is why it was added
    // there first.
    TalvoApplicationStateProvider provider;
    const QList<ApplicationStateItem> items = provider.stateItems();
    const auto found = std::find_if(items.cbegin(), items.cend(), [&](const ApplicationStateItem& item) {
        return item.name == QStringLiteral("Group 'Tones' [") + id + QLatin1Char(']');
    });
    // Ends the test if the group has no item, since the checks below dereference the iterator.
    ASSERT_NE(found, items.cend());
    EXPECT_TRUE(found->requiresAdditionalTrailingNewLine);
    EXPECT_TRUE(found->value.startsWith(QStringLiteral("\n\tCustomizations: GroupCustomizations(")));
    EXPECT_TRUE(found->value.contains(QStringLiteral("\n\tPreset: MP3 - [\""))) << found->value.toStdString();
    // One such heading for each file; together with the single item found, this shows that both
    // files are reported within their group.
    EXPECT_EQ(found->value.count(QStringLiteral("\tFile:\n\t\t")), 2);
    // Nothing was started, so each file reports no conversion, followed by its blank lines.
    EXPECT_EQ(found->value.count(QStringLiteral("\n\t\tConversion: nil\n\n\n")), 2);
    EXPECT_TRUE(found->value.contains(QStringLiteral("one.wav")));
    EXPECT_TRUE(found->value.endsWith(QStringLiteral("\n\n\n")));
    group->removeAllFiles();
    // The emptied group leaves the queue here, not during a later test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ConversionQueue::shared().containsGroup(*group); }));
}

} // namespace
