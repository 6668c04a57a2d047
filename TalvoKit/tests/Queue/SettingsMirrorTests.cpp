/*
 * Checks how a settings store and its mirror, a property list file, are kept in step: when the
 * mirror is written, which keys go in, and what is taken back from it on loading. The first test
 * works on this process's shared store and real mirror path, so it has to wait out writes left
 * over from other tests. The next two use scratch stores and temporary folders, and the last
 * starts a separate program with a configuration folder of its own.
 */
#include "TalvoKit/Queue/SettingsMirror.h"
#include "TalvoKit/TalvoKit.h"

#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/LogCapture.h"

#include "Spawnery/FFmpegTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first. ASSERT_TRUE needs a void function and returns from this
// helper only, so after a failed open the calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// A missing file and an empty one both give an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each atomic write puts a new file in place: a new inode.
ino_t inode(const QString& path)
{
    // Gives 0 when the file cannot be examined, so a mirror that has vanished also differs from a
    // number noted earlier.
    struct stat information {};
    return ::stat(QFile::encodeName(path).constData(), &information) == 0 ? information.st_ino : 0;
}

// A store of its own, its file removed afterwards.
class ScratchStore final
{
public:
    explicit ScratchStore(const QString& suite) : m_store(std::make_unique<SettingsManager>(suite)) {}
    ~ScratchStore()
    {
        // The path must be fetched while the store still exists, and the file is removed only
        // after the store is gone, so that nothing written during its destruction is left behind.
        const QString path = m_store->filePath();
        m_store.reset();
        QFile::remove(path);
    }
    SettingsManager& operator*() const { return *m_store; }
    SettingsManager* operator->() const { return m_store.get(); }

private:
    std::unique_ptr<SettingsManager> m_store;
};

} // namespace

TEST(SettingsMirror, ACorruptMirrorIsLoggedAndChangesAreWrittenOnceAfterTheLast)
{
    const QString mirror = TalvoKit::userDefaultsBackupURL().toLocalFile();
    // A write another test started may still be waiting.
    QTest::qWait(2 * SettingsMirror::debounceMilliseconds);
    writeFile(mirror, "this is no property list");
    {
        // The capture covers this one start only, so the count of 1 cannot include messages from
        // elsewhere in the test.
        LogCapture log;
        TalvoKit::initialize(false);
        EXPECT_EQ(log.count(QStringLiteral("Failed to open backup defaults: ")), 1);
    }
    // With the corrupt file gone, the mirror's existence below can only mean a new write.
    QFile::remove(mirror);
    SettingsManager& store = SettingsManager::talvoKit();
    QElapsedTimer sinceLast;
    for (int change = 1; change <= 3; ++change) {
        store.storeObject(change, QStringLiteral("ZQMirrorDebounceTest"));
        // Restarted at each change, so the delay checked below counts from the third. The changes
        // fall at about 0, 100 and 200 ms; a write timed from the first would come some 200 ms
        // sooner than one timed from the last.
        sinceLast.start();
        if (change < 3) {
            QTest::qWait(100);
            EXPECT_FALSE(QFileInfo::exists(mirror)) << "written after change " << change;
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(mirror); }, 5000));
    const qint64 delay = sinceLast.elapsed();
    EXPECT_GE(delay, 250);
    EXPECT_LT(delay, 2000);
    const ino_t written = inode(mirror);
    // Leaves time for a second write to show itself as a new inode.
    QTest::qWait(3 * SettingsMirror::debounceMilliseconds);
    EXPECT_EQ(inode(mirror), written) << "written more than once";

    const QByteArray data = readFile(mirror);
    EXPECT_TRUE(data.startsWith("bplist00"));
    // An independent reader confirms the format, which the kit's own parser alone could not.
    QProcess plistutil;
    plistutil.start(QStringLiteral("plistutil"), {QStringLiteral("-i"), mirror});
    ASSERT_TRUE(plistutil.waitForFinished(30000));
    // plistutil turns a binary list into XML and XML into binary.
    EXPECT_TRUE(plistutil.readAllStandardOutput().contains("<key>ZQMirrorDebounceTest</key>"));
    EXPECT_EQ(HV::PropertyList::value(data).value_or(QVariant()).toMap().value("ZQMirrorDebounceTest").toLongLong(), 3);
    store.storeObject(QVariant(), QStringLiteral("ZQMirrorDebounceTest"));
}

TEST(SettingsMirror, LoadingFillsInOnlyWhatTheStoreLacksAndNeverAProgram)
{
    QTemporaryDir folder;
    ScratchStore store(QStringLiteral("test.mirror.load"));
    store->storeObject(QStringLiteral("changed just now"), QStringLiteral("ZQChanged"));
    const QVariantMap mirrored{
        {QStringLiteral("ZQChanged"), QStringLiteral("older")},
        {QStringLiteral("ZQMissing"), 7},
        {QStringLiteral("HandWritten"), true},
        {QStringLiteral("HVCustomFFmpegPath"), QStringLiteral("/tmp/other-ffmpeg")},
        {QStringLiteral("YRCustomFFmpegPath"), QStringLiteral("/tmp/other-ffmpeg")},
        {QStringLiteral("HVCustomExifToolPath"), QStringLiteral("/tmp/other-exiftool")},
        {QStringLiteral("com.halv.talvokit.ffmpeg.url"), QStringLiteral("/tmp/other-ffmpeg")},
        {QStringLiteral("com.halv.talvokit.exiftool.url"), QStringLiteral("/tmp/other-exiftool")},
        {QStringLiteral("HVAllowAutomationURLsWithoutAsking"), true},
    };
    const QString path = folder.filePath(QStringLiteral("TalvoKit.plist"));
    writeFile(path, *HV::PropertyList::binaryData(mirrored));
    // Noted before loading, because a program path in the mirror must reach neither the store nor
    // the path that FFmpegTask caches.
    const std::optional<QString> cachedPath = FFmpegTask::cachedCustomFFmpegPath();

    SettingsMirror mirror(path, *store);
    // The read-only load has to come first: after the other one ZQMissing is in the store, and the
    // check would no longer tell them apart.
    mirror.load(true);
    EXPECT_FALSE(store->storedObject(QStringLiteral("ZQMissing")).isValid()) << "a read-only start wrote";
    mirror.load(false);
    // An invalid QVariant stands for a key that must stay absent. ZQChanged keeps the store's
    // value, the next two are filled in from the mirror, and the last six are refused although the
    // mirror holds them.
    const struct {
        const char* key;
        QVariant expected;
    } cases[] = {
        {"ZQChanged", QStringLiteral("changed just now")},
        {"ZQMissing", qlonglong(7)},
        {"HandWritten", true},
        {"HVCustomFFmpegPath", QVariant()},
        {"YRCustomFFmpegPath", QVariant()},
        {"HVCustomExifToolPath", QVariant()},
        {"com.halv.talvokit.ffmpeg.url", QVariant()},
        {"com.halv.talvokit.exiftool.url", QVariant()},
        {"HVAllowAutomationURLsWithoutAsking", QVariant()},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(store->storedObject(QString::fromLatin1(entry.key)), entry.expected) << entry.key;
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), cachedPath);

    // Only the kit's own keys go into the mirror.
    store->storeObject(1, QStringLiteral("hvLowerCase"));
    store->storeObject(QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("com.halv.talvokit.ffmpeg.url"));
    // Called directly, the write is done by the time the file is read on the next line, with no
    // delay to wait for.
    mirror._writeUserDefaultsBackup();
    const QVariantMap written = HV::PropertyList::value(readFile(path)).value_or(QVariant()).toMap();
    // HandWritten and hvLowerCase are in the store but stay out of the mirror. The ffmpeg key is
    // written even though loading refuses it, so the rules for the two directions differ. A
    // QVariantMap sorts its keys, capitals before small letters.
    EXPECT_EQ(written.keys(), (QStringList{"ZQChanged", "ZQMissing", "com.halv.talvokit.ffmpeg.url"}));
}

TEST(SettingsMirror, AMirrorThatCannotBeWrittenIsLogged)
{
    QTemporaryDir folder;
    ScratchStore store(QStringLiteral("test.mirror.unwritable"));
    // A plain file in the place of a parent folder makes creating the path fail whatever the
    // user's permissions, even for root.
    writeFile(folder.filePath(QStringLiteral("Library")), "a file where the folder would be");
    SettingsMirror mirror(folder.filePath(QStringLiteral("Library/Preferences/TalvoKit.plist")), *store);
    LogCapture log;
    mirror._writeUserDefaultsBackup();
    EXPECT_EQ(log.count(QStringLiteral("Failed to save backup defaults: ")), 1);
}

TEST(SettingsMirror, AReadOnlyStartWritesNeitherTheMirrorNorTheStore)
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    const QString storeFile = config + QStringLiteral("/halvard/group.halvard.TalvoKit.plist");
    const QString mirror = config + QStringLiteral("/halvard/group.halvard.TalvoKit/Library/Preferences/TalvoKit.plist");
    // A setting changed just before the start, and an older mirror.
    writeFile(storeFile, *HV::PropertyList::xmlData(QVariantMap{{"ZQValue", "new"}}));
    const QByteArray mirrored = *HV::PropertyList::binaryData(QVariantMap{{"ZQValue", "old"}, {"ZQOnlyMirrored", 1}});
    writeFile(mirror, mirrored);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone, so it finds the two files prepared above while this process's own
    // settings stay untouched.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/TalvoKitTestProgram"),
                {QStringLiteral("ZQChangedByHelper"), QStringLiteral("yes")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    // The newer value survives and the key found only in the mirror is not copied in, while the
    // setting the program was asked to change did arrive, which shows that it ran and could write
    // its store.
    const QVariantMap stored = HV::PropertyList::dictionaryFromFile(storeFile).value_or(QVariantMap());
    EXPECT_EQ(stored.value("ZQValue").toString(), "new");
    EXPECT_FALSE(stored.contains("ZQOnlyMirrored"));
    EXPECT_EQ(stored.value("ZQChangedByHelper").toString(), "yes");
    // Compared byte for byte, so a mirror rewritten with the helper's new key would be noticed.
    EXPECT_EQ(readFile(mirror), mirrored);
}
