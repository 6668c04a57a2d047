/*
 * Restores hand-built backups into the process-wide preset, group and zone registries and the
 * kit's settings, then reads those back to see what changed. The fixture saves the live state and
 * puts in a group, a zone and a setting that differ from the backup's, so a restore that did
 * nothing would show. A test composes the four sections with backup(), writes them with file() and
 * hands the URL to restoreFromBackup(). The tests cover a complete restore, one with entries that
 * cannot be made, and files that are refused whole.
 */
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/Backup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"
#include "TalvoKit/TalvoKit.h"
#include "TalvoKit/tests/TestPrinters.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/FileOperationError.h"
#include "TalvoKit/Values/TalvoKitState.h"

#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DropZone = DropZonesRegistry::DropZone;

// A restore must leave these keys alone: the first test puts a path under each of them in the
// backup and expects both settings stores to keep their values.
const QStringList programKeys{"HVCustomFFmpegPath",           "YRCustomFFmpegPath",
                              "HVCustomExifToolPath",         "com.halv.talvokit.ffmpeg.url",
                              "com.halv.talvokit.exiftool.url", "HVAllowAutomationURLsWithoutAsking"};

// The IDs come in registry order, so a comparison also checks the order of the restored presets.
QStringList presetIDs()
{
    QStringList ids;
    for (const Preset* preset : PresetRegistry::shared().availablePresets())
        ids.append(preset->id());
    return ids;
}

QStringList customGroupIDs()
{
    QStringList ids;
    for (const CustomGroup* group : CustomGroupRegistry::shared().customGroups())
        ids.append(group->id());
    return ids;
}

// The prefix keeps the two stores' values of one key apart, so a single map comparison covers
// twelve values for the six keys.
QVariantMap programSettings()
{
    QVariantMap values;
    for (const QString& key : programKeys) {
        values.insert(QStringLiteral("kit ") + key, SettingsManager::talvoKit().storedObject(key));
        values.insert(QStringLiteral("application ") + key, SettingsManager::shared().storedObject(key));
    }
    return values;
}

// Takes a backup of the process's presets, custom groups, zones and kit
// settings first and restores it afterwards, so that the other tests find
// the same state.
class BackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QList<Preset*>& presets = PresetRegistry::shared().availablePresets();
        // Index 3 is used below, so four presets are the minimum. A fatal failure here keeps the
        // test body from running, while TearDown() still runs.
        ASSERT_GE(presets.size(), 4);
        m_first = presets[1]->dictionaryRepresentation();
        m_firstID = presets[1]->id();
        m_second = presets[3]->dictionaryRepresentation();
        m_secondID = presets[3]->id();
        // The group rests on the second saved preset, so a backup that holds m_second without
        // m_first can still resolve it.
        m_group = CustomGroup(QStringLiteral("Saved"), *presets[3]).dictionaryRepresentation();
        m_zone = DropZone::make(QStringLiteral("Both"));
        m_zone.setPresets({presets[1], presets[3]});
        // The state restored into: other groups, zones and settings.
        CustomGroupRegistry::shared().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Other"), *presets[0]));
        DropZonesRegistry::shared().add(DropZone::make(QStringLiteral("Old")));
        // Tells the outcomes apart: "before" means the settings were left alone, "restored" that
        // the backup's were taken.
        SettingsManager::talvoKit().storeObject(QStringLiteral("before"), QStringLiteral("ZQBackupTest"));
    }

    void TearDown() override
    {
        // Undoes the test's registry changes first, then overwrites the test's own key with an
        // invalid QVariant. The flag is cleared here too, in case a test ended while it was set.
        m_original.restore();
        SettingsManager::talvoKit().storeObject(QVariant(), QStringLiteral("ZQBackupTest"));
        TalvoKitState::setReadOnly(false);
    }

    QVariantMap backup(const QVariantList& presets, const QVariantList& groups, const QByteArray& zones,
                       const QVariantMap& settings = {}) const
    {
        // The bad-file test starts from this shape and removes or replaces one section at a time.
        return {{"Presets", presets}, {"CustomGroups", groups}, {"DropZones", zones}, {"Settings", settings}};
    }

    // A new file each time.
    QUrl file(const QByteArray& contents)
    {
        // The counter gives "backup 1", "backup 2" and so on, so files made earlier in the same
        // test stay intact. The contents are flushed when out is destroyed on return, before the
        // caller can use the URL.
        QFile out(m_folder.filePath(QStringLiteral("backup %1.talvo4backup").arg(++m_files)));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(contents);
        return QUrl::fromLocalFile(out.fileName());
    }

    // The map may hold only property-list values, since the optional result is dereferenced here.
    QUrl file(const QVariantMap& backup) { return file(*HV::PropertyList::xmlData(backup)); }

    // Taken while the fixture is constructed, before SetUp() adds its own group, zone and setting.
    // Taken later, the restore in TearDown() would bring those back.
    const Backup m_original = Backup::current();
    QTemporaryDir m_folder;
    QVariantMap m_first;
    QString m_firstID;
    QVariantMap m_second;
    QString m_secondID;
    QVariantMap m_group;
    DropZone m_zone;
    int m_files = 0;
};

// Dictionaries compared and shown as their XML form.
QString xml(const QVariant& value)
{
    return QString::fromUtf8(HV::PropertyList::xmlData(value).value_or("not a property-list value"));
}

} // namespace

TEST_F(BackupTest, ARestoreGivesExactlyTheBackupsContentAndItsSettings)
{
    // The bogus identifier list must not survive: after the restore this key has to name the two
    // presets that were really made.
    QVariantMap settings{{"ZQBackupTest", "restored"}, {"ZQPresetIdentifiers", QStringList{"bogus"}}};
    for (const QString& key : programKeys)
        settings.insert(key, QStringLiteral("/tmp/not-the-users-program"));
    const QVariantMap programsBefore = programSettings();
    TalvoKit::restoreFromBackup(file(backup({m_first, m_second}, {m_group}, DropZonesRegistry::encodedData({m_zone}), settings)));

    EXPECT_EQ(presetIDs(), (QStringList{m_firstID, m_secondID}));
    // Fatal on a mismatch, because the next check takes the first group of the list.
    ASSERT_EQ(customGroupIDs(), QStringList{m_group.value("id").toString()});
    EXPECT_EQ(CustomGroupRegistry::shared().customGroups().first()->preset()->id(), m_secondID);
    EXPECT_EQ(DropZonesRegistry::shared().dropZones(), QList<DropZone>{m_zone});
    // Both presets must be found again through the zone after the registry's presets were
    // replaced.
    EXPECT_EQ(DropZonesRegistry::shared().dropZones().first().presets().size(), 2);
    SettingsManager& kit = SettingsManager::talvoKit();
    EXPECT_EQ(kit.storedObject(QStringLiteral("ZQBackupTest")).toString(), "restored");
    EXPECT_EQ(kit.storedObject(QStringLiteral("ZQPresetIdentifiers")).toStringList(), (QStringList{m_firstID, m_secondID}));
    EXPECT_EQ(programSettings(), programsBefore);

    // What a backup of this state holds.
    const QByteArray data = TalvoKit::backupData();
    EXPECT_TRUE(data.startsWith("<?xml"));
    const QVariantMap parsed = HV::PropertyList::value(data).value_or(QVariant()).toMap();
    // A QVariantMap keeps its keys sorted, so the expected list is alphabetical and not in the
    // order of writing.
    EXPECT_EQ(parsed.keys(), (QStringList{"CustomGroups", "DropZones", "Presets", "Settings"}));
    EXPECT_EQ(parsed.value("Presets").toList().size(), 2);
    EXPECT_EQ(xml(parsed.value("CustomGroups")), xml(QVariantList{m_group}));
    EXPECT_EQ(DropZonesRegistry::decodedData(parsed.value("DropZones").toByteArray()).zones, QList<DropZone>{m_zone});
    const QVariantMap backedUp = parsed.value("Settings").toMap();
    EXPECT_EQ(backedUp.value("ZQBackupTest").toString(), "restored");
    // The backup takes settings by prefix, so keys without one of these two must not turn up in
    // it.
    EXPECT_TRUE(std::all_of(backedUp.keyBegin(), backedUp.keyEnd(), [](const QString& key) {
        return key.startsWith(QLatin1String("ZQ")) || key.startsWith(QLatin1String("HV"));
    }));
}

TEST_F(BackupTest, EntriesThatCannotBeMadeAreSkippedAndTheirRegistriesKeepWhatTheyHad)
{
    // No preset can be made from this type identifier, which also leaves the group below, bound to
    // "LOST", without its preset.
    const QVariantMap unknown{{"TypeIdentifier", "com.halvard.preset.unknown-kind"}, {"ZQIdentifier", "LOST"},
                              {"ZQName", "Lost"}};
    QVariantMap groupOnUnknown = m_group;
    groupOnUnknown.insert("id", "GROUP-ON-LOST");
    groupOnUnknown.insert("presetUUID", "LOST");
    const QList<DropZone> zonesBefore = DropZonesRegistry::shared().dropZones();
    {
        // The capture ends with this block, so the counts cover the first restore alone: one bad
        // preset, one bad group and one undecodable zones section.
        LogCapture log;
        TalvoKit::restoreFromBackup(file(backup({unknown, m_second}, {groupOnUnknown, m_group}, "no zones")));
        EXPECT_EQ(log.count(QStringLiteral("Skipping preset ")), 1);
        EXPECT_EQ(log.count(QStringLiteral("Skipping custom group ")), 1);
        EXPECT_EQ(log.count(QStringLiteral("Cannot decode zones: ")), 1);
    }
    EXPECT_EQ(presetIDs(), QStringList{m_secondID});
    EXPECT_EQ(customGroupIDs(), QStringList{m_group.value("id").toString()});
    EXPECT_EQ(DropZonesRegistry::shared().dropZones(), zonesBefore);

    // None of the presets can be made: the presets stay.
    TalvoKit::restoreFromBackup(file(backup({unknown}, {}, DropZonesRegistry::encodedData({}))));
    EXPECT_EQ(presetIDs(), QStringList{m_secondID});
    // An empty section is valid and clears its registry, unlike a section whose entries all fail.
    EXPECT_TRUE(customGroupIDs().isEmpty());
    EXPECT_TRUE(DropZonesRegistry::shared().dropZones().isEmpty());
}

TEST_F(BackupTest, BadFilesChangeNothing)
{
    QVariantMap withoutSettings = backup({m_first}, {}, DropZonesRegistry::encodedData({}));
    withoutSettings.remove("Settings");
    // The loop wraps an empty list 100 times, which gives 101 nested lists below the Settings
    // dictionary.
    QVariant deep = QVariantList{};
    for (int level = 0; level < 100; ++level)
        deep = QVariantList{deep};
    QFile large(m_folder.filePath(QStringLiteral("large.talvo4backup")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte above the limit; resizing sets the size without any contents being written.
    ASSERT_TRUE(large.resize(Backup::maximumFileSize + 1));
    large.close();
    const QString invalid = QStringLiteral("The file format is invalid.");

    // The read-only case names a file that does not exist, yet expects the read-only message: that
    // check has to come before the file is opened.
    const struct {
        const char* name;
        QUrl url;
        bool readOnly;
        QString description;
    } cases[] = {
        {"read-only", QUrl::fromLocalFile(m_folder.filePath("missing")), true, "TalvoKit has been opened as read-only."},
        {"missing", QUrl::fromLocalFile(m_folder.filePath("missing")), false, "The file “missing” couldn’t be opened."},
        {"no property list", file("a text, no property list"), false,
         "The data couldn't be read because it isn't in the correct format."},
        {"an array at the top", file(*HV::PropertyList::xmlData(QVariantList{backup({m_first}, {}, {})})), false, invalid},
        {"a section missing", file(withoutSettings), false, invalid},
        {"a section of another type", file(backup({m_first}, {"no dictionary"}, {})), false, invalid},
        {"too deep", file(backup({m_first}, {}, {}, {{"ZQDeep", deep}})), false, invalid},
        {"too large", QUrl::fromLocalFile(large.fileName()), false, invalid},
    };
    const QStringList presetsBefore = presetIDs();
    const QStringList groupsBefore = customGroupIDs();
    const QList<DropZone> zonesBefore = DropZonesRegistry::shared().dropZones();
    for (const auto& entry : cases) {
        TalvoKitState::setReadOnly(entry.readOnly);
        try {
            TalvoKit::restoreFromBackup(entry.url);
            ADD_FAILURE() << entry.name << ": restored";
        } catch (const HVError& error) {
            EXPECT_EQ(error.errorDescription(), entry.description) << entry.name;
        }
        // Cleared before the comparisons and the next case, so that one case's flag cannot explain
        // another's refusal.
        TalvoKitState::setReadOnly(false);
        EXPECT_EQ(presetIDs(), presetsBefore) << entry.name;
        EXPECT_EQ(customGroupIDs(), groupsBefore) << entry.name;
        EXPECT_EQ(DropZonesRegistry::shared().dropZones(), zonesBefore) << entry.name;
        EXPECT_EQ(SettingsManager::talvoKit().storedObject(QStringLiteral("ZQBackupTest")).toString(), "before");
    }
    // The same kinds of bad file read directly, where the error's type shows the stage that
    // refused it: opening, parsing or the size limit.
    EXPECT_THROW(Backup::fromFile(m_folder.filePath("missing")), FileOperationError);
    EXPECT_THROW(Backup::fromFile(file("plain text").toLocalFile()), CodingError);
    EXPECT_THROW(Backup::fromFile(large.fileName()), ConcreteLocalizedError);
}
