#include "HVCore/System/AppScopeBookmarksManager.h"

#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

std::mutex& accessTableMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The bookmark of a URL: the absolute, clean path of an existing local item.
std::optional<QString> bookmarkData(const QUrl& url, QString& error)
{
    if (!url.isLocalFile()) {
        error = QStringLiteral("Not a local file URL.");
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (!QDir::isAbsolutePath(path)) {
        error = QStringLiteral("The path is not absolute.");
        return std::nullopt;
    }
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("The file doesn't exist.");
        return std::nullopt;
    }
    return path;
}

std::optional<QUrl> resolve(const QString& data, QString& error)
{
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

AppScopeBookmarksManager::Store AppScopeBookmarksManager::settingsStore(SettingsManager& preferences)
{
    const auto key = [](const QString& persistenceKey) {
        return TypedKey<std::optional<QString>>(persistenceKey, std::nullopt);
    };
    return Store{[&preferences, key](const QString& persistenceKey) { return preferences.value(key(persistenceKey)); },
                 [&preferences, key](const QString& persistenceKey, const std::optional<QString>& value) {
                     preferences.setValue(key(persistenceKey), value);
                 }};
}

AppScopeBookmarksManager& AppScopeBookmarksManager::shared()
{
    static AppScopeBookmarksManager manager(SettingsManager::shared());
    return manager;
}

AppScopeBookmarksManager::AppScopeBookmarksManager(Store store) : m_store(std::move(store)) {}

AppScopeBookmarksManager::AppScopeBookmarksManager(SettingsManager& preferences)
    : m_store(settingsStore(preferences))
{
}

std::optional<QUrl> AppScopeBookmarksManager::url(const QString& key, bool automaticallyManageSecurityScope)
{
    {
        const std::lock_guard lock(accessTableMutex());
        if (const auto entry = accessTable().constFind(key); entry != accessTable().constEnd())
            return entry->url;
    }
    const std::optional<QString> data = m_store.read(key);
    if (!data)
        return std::nullopt;
    QString error;
    const std::optional<QUrl> resolved = resolve(*data, error);
    if (!resolved) {
        HVLog([&] {
            return QStringLiteral("Failed to resolve bookmark data for ") + key + QStringLiteral(" - error ") + error
                   + QLatin1Char('.');
        });
        return std::nullopt;
    }
    HVLog([&] {
        return QStringLiteral("Resolved bookmark data (length: ") + QString::number(data->toUtf8().size())
               + QStringLiteral(") to ") + resolved->toString();
    });
    const std::lock_guard lock(accessTableMutex());
    accessTable().insert(key, {*resolved, automaticallyManageSecurityScope});
    return resolved;
}

bool AppScopeBookmarksManager::setURL(const QUrl& url, const QString& key, bool automaticallyManageSecurityScope)
{
    const std::optional<QUrl> current = this->url(key, false);
    if (current && *current == url)
        return true;
    QString error;
    const std::optional<QString> data = bookmarkData(url, error);
    if (!data) {
        HVLog([&] {
            return QStringLiteral("Failed to create bookmark data for URL ") + url.toString() + QStringLiteral(" - ")
                   + error;
        });
        return false;
    }
    HVLog([&] {
        return QStringLiteral("Saving bookmark data for path ") + *data + QStringLiteral(" - bookmark data length = ")
               + QString::number(data->toUtf8().size());
    });
    m_store.write(key, *data);
    const std::lock_guard lock(accessTableMutex());
    accessTable().insert(key, {QUrl::fromLocalFile(*data), automaticallyManageSecurityScope});
    return true;
}

void AppScopeBookmarksManager::removeURL(const QString& key)
{
    {
        const std::lock_guard lock(accessTableMutex());
        accessTable().remove(key);
    }
    m_store.write(key, std::nullopt);
}
