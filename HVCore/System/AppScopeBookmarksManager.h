#pragma once

#include "HVCore/Settings/SettingsManager.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Keeps access to files and folders the user chose (an FFmpeg program, a
// destination folder) across launches. A bookmark here is the item's
// absolute path, stored as text under the caller's key (in the settings
// store, through a typed key of an optional text); a path that no
// longer exists reads as missing. The URL resolved or stored for a key is
// kept for the rest of the process (the access table) until setURL or
// removeURL replaces it. There is no access scope to open on this system,
// so the automatic-scope flag is only recorded. Main thread.
class AppScopeBookmarksManager final
{
public:
    // Where bookmarks are stored: read and write of the text under a key,
    // absent to remove it.
    struct Store final
    {
        std::function<std::optional<QString>(const QString& key)> read;
        std::function<void(const QString& key, const std::optional<QString>& value)> write;
    };

    // The store over a settings store: each bookmark is an optional text
    // under a typed key of the caller's persistence key.
    static Store settingsStore(SettingsManager& preferences);

    // The manager over the application's settings store.
    static AppScopeBookmarksManager& shared();
    explicit AppScopeBookmarksManager(Store store);
    // The manager over a settings store, which must outlive it.
    explicit AppScopeBookmarksManager(SettingsManager& preferences);

    // Stores a bookmark of `url`; true when stored or already stored, false
    // when `url` is no existing local item.
    bool setURL(const QUrl& url, const QString& key, bool automaticallyManageSecurityScope);
    // The URL under `key`, or nothing (no bookmark, or its item is gone).
    std::optional<QUrl> url(const QString& key, bool automaticallyManageSecurityScope);
    // Forgets the bookmark under `key`.
    void removeURL(const QString& key);

private:
    struct Access final
    {
        QUrl url;
        bool isManagingSecurityScope = false;
    };

    Store m_store;
    // Shared by every manager of the process, like the platform's scope.
    static QHash<QString, Access>& accessTable();
};
