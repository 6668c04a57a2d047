/*
 * Checks AppScopeBookmarksManager against two kinds of store: an in-memory hash that counts its
 * writes, and a SettingsManager. The tests set, read or remove a URL through the manager and then
 * look into the store itself, so the answer and the stored text are checked separately. A bookmark
 * is expected to survive a failed resolve or a refused replacement, and to go only when it is
 * removed.
 */
#include "HVCore/System/AppScopeBookmarksManager.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

struct MemoryStore final
{
    QHash<QString, QString> values;
    int writes = 0;

    // Both callbacks capture this, so the MemoryStore must stay in place and outlive the manager
    // built on them. The tests declare it before the manager, as locals are destroyed in reverse
    // order.
    AppScopeBookmarksManager::Store store()
    {
        return {[this](const QString& key) -> std::optional<QString> {
                    // Without this check an absent key would come back as a null QString inside a
                    // filled optional, and so pass for stored text.
                    if (!values.contains(key))
                        return std::nullopt;
                    return values.value(key);
                },
                [this](const QString& key, const std::optional<QString>& value) {
                    // Counted before the value is examined, so removals and rewrites of an equal
                    // value count too.
                    ++writes;
                    if (value)
                        values.insert(key, *value);
                    else
                        values.remove(key);
                }};
    }
};

// Keys are process-wide in the access table: each test uses fresh ones.
QString freshKey()
{
    return QStringLiteral("HVTestBookmark_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(AppScopeBookmarksManager, StoreResolveAndRemove)
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("ffmpeg"));
    // Creates an empty file, closed again when the temporary QFile dies. It must exist, since
    // setURL() refuses a local path with nothing there.
    QFile(program).open(QIODevice::WriteOnly);
    MemoryStore memory;
    AppScopeBookmarksManager manager(memory.store());
    const QString key = freshKey();

    EXPECT_EQ(manager.url(key, true), std::nullopt);
    EXPECT_TRUE(manager.setURL(QUrl::fromLocalFile(program), key, true));
    EXPECT_EQ(memory.values.value(key), program);
    EXPECT_EQ(memory.writes, 1);
    // The same URL again writes nothing.
    EXPECT_TRUE(manager.setURL(QUrl::fromLocalFile(program), key, true));
    EXPECT_EQ(memory.writes, 1);
    EXPECT_EQ(manager.url(key, true), QUrl::fromLocalFile(program));

    manager.removeURL(key);
    EXPECT_FALSE(memory.values.contains(key));
    // The file is still on disk, so this fails if a URL resolved earlier outlives its bookmark.
    EXPECT_EQ(manager.url(key, true), std::nullopt);
}

TEST(AppScopeBookmarksManager, StoredPathsResolveOnceAndMissingOnesReadAsMissing)
{
    QTemporaryDir folder;
    MemoryStore memory;
    const QString present = freshKey();
    const QString gone = freshKey();
    const QString relative = freshKey();
    memory.values.insert(present, folder.path());
    memory.values.insert(gone, folder.filePath(QStringLiteral("moved-away")));
    memory.values.insert(relative, QStringLiteral("bin/ffmpeg"));
    AppScopeBookmarksManager manager(memory.store());
    {
        // The inner scope ends this capture before the next begins, which keeps the two counts
        // apart.
        LogCapture capture;
        EXPECT_EQ(manager.url(present, false), QUrl::fromLocalFile(folder.path()));
        EXPECT_EQ(manager.url(present, false), QUrl::fromLocalFile(folder.path()));
        EXPECT_EQ(capture.count(QStringLiteral("Resolved bookmark data (length: ")), 1);
    }
    LogCapture capture;
    EXPECT_EQ(manager.url(gone, false), std::nullopt);
    EXPECT_EQ(manager.url(relative, false), std::nullopt);
    // One failure for the path that does not exist and one for the relative path.
    EXPECT_EQ(capture.count(QStringLiteral("Failed to resolve bookmark data for ")), 2);
    // The stored data stays for a later try.
    EXPECT_TRUE(memory.values.contains(gone));
}

TEST(AppScopeBookmarksManager, UnbookmarkableURLsKeepTheOldBookmark)
{
    QTemporaryDir folder;
    MemoryStore memory;
    AppScopeBookmarksManager manager(memory.store());
    const QString key = freshKey();
    ASSERT_TRUE(manager.setURL(QUrl::fromLocalFile(folder.path()), key, false));
    // Two kinds of refusal: a local path with nothing there, and a URL that is not a local file.
    for (const QUrl& bad : {QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing"))),
                            QUrl(QStringLiteral("https://example.invalid/ffmpeg"))}) {
        EXPECT_FALSE(manager.setURL(bad, key, false)) << bad.toString().toStdString();
        EXPECT_EQ(memory.values.value(key), folder.path());
        EXPECT_EQ(manager.url(key, false), QUrl::fromLocalFile(folder.path()));
    }
}

// Over a settings store, each bookmark is the absolute path as text under
// the key; the shared manager keeps its bookmarks in the application's
// store, where the next launch finds them.
TEST(AppScopeBookmarksManager, BookmarksInASettingsStore)
{
    QTemporaryDir folder;
    SettingsManager settings(QStringLiteral("com.halvard.BookmarkTests-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    AppScopeBookmarksManager manager(settings);
    const QString key = freshKey();
    ASSERT_TRUE(manager.setURL(QUrl::fromLocalFile(folder.path()), key, false));
    EXPECT_EQ(settings.storedObject(key), QVariant(folder.path()));
    EXPECT_EQ(settings.changeCounter(), 1);
    // A stored object that is not text is no bookmark.
    const QString data = freshKey();
    // The bytes spell a folder that exists, so only their type, QByteArray instead of QString, can
    // make url() return nothing.
    settings.storeObject(folder.path().toUtf8(), data);
    EXPECT_EQ(manager.url(data, false), std::nullopt);
    manager.removeURL(key);
    EXPECT_FALSE(settings.storedObject(key).isValid());
    // The store's name holds a new UUID on each run, so files left behind would pile up.
    QFile::remove(settings.filePath());

    const QString shared = freshKey();
    ASSERT_TRUE(AppScopeBookmarksManager::shared().setURL(QUrl::fromLocalFile(folder.path()), shared, false));
    EXPECT_EQ(SettingsManager::shared().storedObject(shared), QVariant(folder.path()));
    // This store is not private to the test, so the entry has to be taken out again.
    AppScopeBookmarksManager::shared().removeURL(shared);
    EXPECT_FALSE(SettingsManager::shared().storedObject(shared).isValid());
}
