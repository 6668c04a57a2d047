/*
 * Checks how the sandbox extender reacts to stored paths that exist and to ones that are gone,
 * using a private settings store and a temporary folder. The extender acts on stored bookmarks
 * while it is constructed, so each case fills the store first and then creates a new extender.
 * Resolved bookmarks and the cached FFmpeg path outlive a single extender, which is why tests
 * remove bookmarks between cases and the fixture restores both at the end.
 */
#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"

#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/System/AppScopeBookmarksManager.h"
#include "HVCore/tests/LogCapture.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/SettingsManager+Spawnery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A store of its own; the bookmarks the test resolved are forgotten
// afterwards (the process keeps resolved bookmarks by key) and the runner's
// remembered FFmpeg path is put back.
class SandboxExtenderTest : public ::testing::Test
{
protected:
    // The order matters: the bookmarks are removed through the store while it still exists, its
    // file path is read before the reset, and the file is deleted only once no store object is
    // left to use it.
    void TearDown() override
    {
        AppScopeBookmarksManager bookmarks(*m_store);
        for (const QString& key : {AppStoreSandboxExtender::ffmpegBookmarkKey, AppStoreSandboxExtender::exifToolBookmarkKey,
                                   AppStoreSandboxExtender::fullAccessBookmarkKey})
            bookmarks.removeURL(key);
        const QString path = m_store->filePath();
        m_store.reset();
        QFile::remove(path);
        FFmpegTask::setCachedCustomFFmpegPath(m_cachedPath);
    }

    QTemporaryDir m_folder;
    // Both tests use the same store name, so a file left behind by one would be the starting state
    // of the next.
    std::unique_ptr<SettingsManager> m_store = std::make_unique<SettingsManager>(QStringLiteral("test.sandbox"));
    // Read while the fixture is constructed, before the test body can change the cached path.
    std::optional<QString> m_cachedPath = FFmpegTask::cachedCustomFFmpegPath();
};

} // namespace

TEST_F(SandboxExtenderTest, AStoredFFmpegThatExistsIsUsedAndOneThatIsGoneClearsTheCustomPath)
{
    const QString ffmpeg = m_folder.filePath(QStringLiteral("ffmpeg"));
    // An empty file is enough, as the test only needs the path to exist. The temporary QFile
    // closes it at the end of the statement.
    QFile(ffmpeg).open(QIODevice::WriteOnly);
    HV::SettingsManager::setCustomFFmpegPath(*m_store, ffmpeg);
    m_store->storeObject(ffmpeg, AppStoreSandboxExtender::ffmpegBookmarkKey);
    {
        // The capture has to start before the extender exists, because the message is logged
        // during construction.
        LogCapture log;
        AppStoreSandboxExtender extender(*m_store);
        EXPECT_EQ(log.count(QStringLiteral("Extending App Store sendbox with FFmpeg binary at: ") + ffmpeg), 1);
        // A stored program does not count as folder access.
        EXPECT_FALSE(extender.isSandboxExtended());
    }
    EXPECT_EQ(HV::SettingsManager::customFFmpegPath(*m_store), ffmpeg);
    // Overwriting the stored object would not be enough: the process could still answer with the
    // bookmark it resolved under this key.
    AppScopeBookmarksManager(*m_store).removeURL(AppStoreSandboxExtender::ffmpegBookmarkKey);

    // Gone since: the custom path (the older key's too) is cleared.
    m_store->storeObject(m_folder.filePath(QStringLiteral("gone")), AppStoreSandboxExtender::ffmpegBookmarkKey);
    m_store->setValue(HV::SettingsManager::olderCustomFFmpegPathKey(), std::optional<QString>(ffmpeg));
    // The custom path set above is still in the store. With the older key and the cache filled
    // too, all three places hold a path that the reset must clear.
    FFmpegTask::setCachedCustomFFmpegPath(ffmpeg);
    {
        LogCapture log;
        AppStoreSandboxExtender extender(*m_store);
        EXPECT_EQ(log.count(QStringLiteral("Not getting a valid FFmpeg URL bookmark, but custom FFmpeg path set. "
                                           "Resetting custom FFmpeg path.")),
                  1);
    }
    EXPECT_EQ(HV::SettingsManager::customFFmpegPath(*m_store), std::nullopt);
    EXPECT_EQ(FFmpegTask::cachedCustomFFmpegPath(), std::nullopt);

    // Without a custom path nothing changes and nothing is logged.
    LogCapture log;
    // The bookmark still names the missing file, but the custom path was cleared above, so there
    // is nothing left to reset.
    AppStoreSandboxExtender extender(*m_store);
    EXPECT_EQ(log.count(QStringLiteral("Resetting custom FFmpeg path.")), 0);
}

TEST_F(SandboxExtenderTest, GrantingAndRevokingTheFolder)
{
    const QString granted = m_folder.filePath(QStringLiteral("granted"));
    QDir().mkpath(granted);
    // Stored before construction, so the extender starts with access already extended.
    m_store->storeObject(granted, AppStoreSandboxExtender::fullAccessBookmarkKey);
    AppStoreSandboxExtender extender(*m_store);
    EXPECT_TRUE(extender.isSandboxExtended());
    QList<bool> changes;
    // Connected only now, so the list holds changes made by the calls below and not the initial
    // state.
    QObject::connect(&extender, &AppStoreSandboxExtender::isSandboxExtendedChanged,
                     [&](bool extended) { changes.append(extended); });

    // Access is already held, so this succeeds without a signal.
    EXPECT_TRUE(extender.extendSandbox(QUrl::fromLocalFile(granted)));
    extender.revokeAccess();
    EXPECT_FALSE(extender.isSandboxExtended());
    EXPECT_FALSE(m_store->storedObject(AppStoreSandboxExtender::fullAccessBookmarkKey).isValid());
    // A second revoke changes nothing and must not signal again.
    extender.revokeAccess();
    // A folder that does not exist is refused and leaves the state as it was.
    EXPECT_FALSE(extender.extendSandbox(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing")))));
    EXPECT_FALSE(extender.isSandboxExtended());
    EXPECT_TRUE(extender.extendSandbox(QUrl::fromLocalFile(granted)));
    // Five calls give two signals: false from the first revoke and true from the last grant.
    EXPECT_EQ(changes, (QList<bool>{false, true}));

    // Storing a program leaves the path settings alone.
    const QString exiftool = m_folder.filePath(QStringLiteral("exiftool"));
    QFile(exiftool).open(QIODevice::WriteOnly);
    EXPECT_TRUE(extender.storeExifToolBinary(QUrl::fromLocalFile(exiftool)));
    EXPECT_EQ(m_store->storedObject(AppStoreSandboxExtender::exifToolBookmarkKey).toString(), exiftool);
    // Only the bookmark is written; the setting for a custom ExifTool path stays unset.
    EXPECT_FALSE(m_store->storedObject(QStringLiteral("HVCustomExifToolPath")).isValid());
    EXPECT_FALSE(extender.storeFFmpegBinary(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("missing")))));

    // A granted folder that is gone at the next start is not held.
    AppScopeBookmarksManager(*m_store).removeURL(AppStoreSandboxExtender::fullAccessBookmarkKey);
    m_store->storeObject(m_folder.filePath(QStringLiteral("missing")), AppStoreSandboxExtender::fullAccessBookmarkKey);
    EXPECT_FALSE(AppStoreSandboxExtender(*m_store).isSandboxExtended());
}
