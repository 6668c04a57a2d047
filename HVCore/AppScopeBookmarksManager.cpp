/*
 * Stores file URLs as path bookmarks in a settings store and reads them back, with a process-wide
 * table in front of the store. A read asks the table first; on a miss it loads the stored bytes,
 * checks that they name an existing item and adds the resulting URL to the table. A write
 * validates the URL, saves its bytes and then updates the table, while a removal drops the table
 * entry before the stored value. The table is guarded by one mutex, which is not held while
 * settings are read or written in a lookup or removal.
 */
#include "HVCore/AppScopeBookmarksManager.h"

#include "HVCore/HVLog.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

std::mutex& accessTableMutex()
{
    // Built on first use, so the mutex is ready even if a manager is used during static
    // initialization.
    static std::mutex mutex;
    return mutex;
}

// The bookmark of a URL: the absolute, clean path of an existing local item.
std::optional<QByteArray> bookmarkData(const QUrl& url, QString& error)
{
    if (!url.isLocalFile()) {
        error = QStringLiteral("Not a local file URL.");
        return std::nullopt;
    }
    // Cleaning gives one spelling per path: "/a/b/../c/" is stored as "/a/c". Symbolic links are
    // not resolved.
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (!QDir::isAbsolutePath(path)) {
        error = QStringLiteral("The path is not absolute.");
        return std::nullopt;
    }
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("The file doesn't exist.");
        return std::nullopt;
    }
    return path.toUtf8();
}

// Checks the disk again, because the item may have gone since the bookmark was saved. Empty data
// fails the first test, as an empty path is not absolute.
std::optional<QUrl> resolve(const QByteArray& bytes, QString& error)
{
    const QString data = QString::fromUtf8(bytes);
    if (!QDir::isAbsolutePath(data)) {
        error = QStringLiteral("The bookmark is not an absolute path.");
        return std::nullopt;
    }
    if (!QFileInfo::exists(data)) {
        error = QStringLiteral("The file doesn't exist.");
        return std::nullopt;
    }
    return QUrl::fromLocalFile(data);
}

} // namespace

QHash<QString, AppScopeBookmarksManager::Access>& AppScopeBookmarksManager::accessTable()
{
    static QHash<QString, Access> table;
    return table;
}

AppScopeBookmarksManager AppScopeBookmarksManager::shared()
{
    return AppScopeBookmarksManager(SettingsManager::shared());
}

AppScopeBookmarksManager::AppScopeBookmarksManager(SettingsManager& preferences) : m_preferences(&preferences) {}

std::optional<QUrl> AppScopeBookmarksManager::url(const Key& key, bool automaticallyManageSecurityScope)
{
    const QString identity = SettingsManager::identity(key);
    {
        const std::lock_guard lock(accessTableMutex());
        // A hit returns without touching the disk or the settings, so an item deleted after its
        // first lookup still yields its URL, and the flag passed in is not used.
        if (const auto entry = accessTable().constFind(identity); entry != accessTable().constEnd())
            return entry->url;
    }
    const std::optional<QByteArray> data = m_preferences->value(key);
    if (!data)
        return std::nullopt;
    QString error;
    const std::optional<QUrl> resolved = resolve(*data, error);
    // A failure is logged but not put in the table, so the next call tries again and succeeds once
    // the item is back.
    if (!resolved) {
        HVLog([&] {
            return QStringLiteral("Failed to resolve bookmark data for ") + key.persistenceKey.rawValue
                   + QStringLiteral(" - error ") + error
                   + QLatin1Char('.');
        });
        return std::nullopt;
    }
    HVLog([&] {
        return QStringLiteral("Resolved bookmark data (length: ") + QString::number(data->size())
               + QStringLiteral(") to ") + resolved->toString();
    });
    const std::lock_guard lock(accessTableMutex());
    accessTable().insert(identity, {*resolved, automaticallyManageSecurityScope});
    return resolved;
}

bool AppScopeBookmarksManager::setURL(const QUrl& url, const Key& key, bool automaticallyManageSecurityScope)
{
    // Must run before the lock below is taken: url() locks the same non-recursive mutex.
    const std::optional<QUrl> current = this->url(key, false);
    // The comparison uses the URL as given. With "/a/b" current, "/a/b/" differs and is saved
    // again, giving the same cleaned path.
    if (current && *current == url)
        return true;
    QString error;
    const std::optional<QByteArray> data = bookmarkData(url, error);
    if (!data) {
        HVLog([&] {
            return QStringLiteral("Failed to create bookmark data for URL ") + url.toString() + QStringLiteral(" - ")
                   + error;
        });
        return false;
    }
    HVLog([&] {
        return QStringLiteral("Saving bookmark data for path ") + QString::fromUtf8(*data)
               + QStringLiteral(" - bookmark data length = ") + QString::number(data->size());
    });
    m_preferences->setValue(key, data);
    const std::lock_guard lock(accessTableMutex());
    // The table gets the URL rebuilt from the saved bytes, not the caller's, so it matches what a
    // later launch resolves from the store.
    accessTable().insert(SettingsManager::identity(key), {QUrl::fromLocalFile(QString::fromUtf8(*data)),
                                                          automaticallyManageSecurityScope});
    return true;
}

void AppScopeBookmarksManager::removeURL(const Key& key)
{
    {
        const std::lock_guard lock(accessTableMutex());
        accessTable().remove(SettingsManager::identity(key));
    }
    m_preferences->setValue(key, std::nullopt);
}
