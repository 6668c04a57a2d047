#include "HVCore/AppScopeBookmarksManager.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using Key = AppScopeBookmarksManager::Key;

// A settings store of its own for each test, in the run's settings folder.
class BookmarkStore final
{
public:
    BookmarkStore() : settings(QStringLiteral("com.halvard.BookmarkTests-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}
    ~BookmarkStore() { QFile::remove(settings.filePath()); }

    QByteArray stored(const Key& key) const { return settings.value(key).value_or(QByteArray("<absent>")); }

    SettingsManager settings;
};

// Keys are process-wide in the access table: each test uses fresh ones.
Key freshKey()
{
    return Key(QStringLiteral("HVTestBookmark_") + QUuid::createUuid().toString(QUuid::WithoutBraces), std::nullopt);
}

} // namespace

TEST(AppScopeBookmarksManager, StoreResolveAndRemove)
{
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("ffmpeg"));
    QFile(program).open(QIODevice::WriteOnly);
    BookmarkStore store;
    AppScopeBookmarksManager manager(store.settings);
    const Key key = freshKey();

    EXPECT_EQ(manager.url(key, true), std::nullopt);
    EXPECT_TRUE(manager.setURL(QUrl::fromLocalFile(program), key, true));
    // The bookmark is the absolute path, kept as data under the key.
    EXPECT_EQ(store.stored(key), program.toUtf8());
    EXPECT_EQ(store.settings.storedObject(key.persistenceKey.rawValue).metaType().id(), QMetaType::QByteArray);
    EXPECT_EQ(store.settings.changeCounter(), 1);
    // The same URL again writes nothing.
    EXPECT_TRUE(manager.setURL(QUrl::fromLocalFile(program), key, true));
    EXPECT_EQ(store.settings.changeCounter(), 1);
    EXPECT_EQ(manager.url(key, true), QUrl::fromLocalFile(program));

    manager.removeURL(key);
    EXPECT_FALSE(store.settings.storedObject(key.persistenceKey.rawValue).isValid());
    EXPECT_EQ(manager.url(key, true), std::nullopt);
}

TEST(AppScopeBookmarksManager, StoredPathsResolveOnceAndMissingOnesReadAsMissing)
{
    QTemporaryDir folder;
    BookmarkStore store;
    const Key present = freshKey();
    const Key gone = freshKey();
    const Key relative = freshKey();
    const Key text = freshKey();
    store.settings.setValue(present, folder.path().toUtf8());
    store.settings.setValue(gone, folder.filePath(QStringLiteral("moved-away")).toUtf8());
    store.settings.setValue(relative, QByteArray("bin/ffmpeg"));
    // A stored object that is not data is no bookmark.
    store.settings.storeObject(folder.path(), text.persistenceKey.rawValue);
    AppScopeBookmarksManager manager(store.settings);
    {
        LogCapture capture;
        EXPECT_EQ(manager.url(present, false), QUrl::fromLocalFile(folder.path()));
        EXPECT_EQ(manager.url(present, false), QUrl::fromLocalFile(folder.path()));
        EXPECT_EQ(capture.count(QStringLiteral("Resolved bookmark data (length: ")), 1);
    }
    LogCapture capture;
    EXPECT_EQ(manager.url(gone, false), std::nullopt);
    EXPECT_EQ(manager.url(relative, false), std::nullopt);
    EXPECT_EQ(capture.count(QStringLiteral("Failed to resolve bookmark data for ")), 2);
    EXPECT_EQ(capture.count(QStringLiteral("Failed to resolve bookmark data for ") + gone.persistenceKey.rawValue
                            + QStringLiteral(" - error ")),
              1);
    EXPECT_EQ(manager.url(text, false), std::nullopt);
    // The stored data stays for a later try.
    EXPECT_EQ(store.stored(gone), folder.filePath(QStringLiteral("moved-away")).toUtf8());
}

TEST(AppScopeBookmarksManager, UnbookmarkableURLsKeepTheOldBookmark)
{
    QTemporaryDir folder;
    BookmarkStore store;
    AppScopeBookmarksManager manager(store.settings);
    const Key key = freshKey();
    ASSERT_TRUE(manager.setURL(QUrl::fromLocalFile(folder.path()), key, false));
    for (const QUrl& bad : {QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing"))),
                            QUrl(QStringLiteral("https://example.invalid/ffmpeg"))}) {
        EXPECT_FALSE(manager.setURL(bad, key, false)) << bad.toString().toStdString();
        EXPECT_EQ(store.stored(key), folder.path().toUtf8());
        EXPECT_EQ(manager.url(key, false), QUrl::fromLocalFile(folder.path()));
    }
}

// The shared manager keeps its bookmarks in the application's settings
// store, where the next launch finds them.
TEST(AppScopeBookmarksManager, SharedManagerStoresInTheApplicationsSettings)
{
    QTemporaryDir folder;
    const Key key = freshKey();
    ASSERT_TRUE(AppScopeBookmarksManager::shared().setURL(QUrl::fromLocalFile(folder.path()), key, false));
    EXPECT_EQ(SettingsManager::shared().value(key), std::optional<QByteArray>(folder.path().toUtf8()));
    // A manager made later in the process answers from the same table.
    EXPECT_EQ(AppScopeBookmarksManager::shared().url(key, false), QUrl::fromLocalFile(folder.path()));
    AppScopeBookmarksManager::shared().removeURL(key);
    EXPECT_EQ(SettingsManager::shared().value(key), std::nullopt);
}
