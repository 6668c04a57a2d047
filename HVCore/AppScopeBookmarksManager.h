#pragma once

#include "HVCore/SettingsManager.h"
#include "HVCore/TypedKey.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// Keeps access to files and folders the user chose (an FFmpeg program, a
// destination folder) across launches. A bookmark here is the item's
// absolute path, stored as UTF-8 data in a settings store under the caller's
// typed key; a path that no longer exists reads as missing. The URL resolved
// or stored for a key is kept for the rest of the process (the access table)
// until setURL or removeURL replaces it. There is no access scope to open on
// this system, so the automatic-scope flag is only recorded. Main thread.
class AppScopeBookmarksManager final
{
public:
    // A bookmark's key: optional data, absent when nothing (or no data) is
    // stored.
    using Key = TypedKey<std::optional<QByteArray>>;

    // The manager over the application's settings store.
    static AppScopeBookmarksManager shared();
    // A manager over `preferences`, which must outlive it.
    explicit AppScopeBookmarksManager(SettingsManager& preferences);

    // Stores a bookmark of `url`; true when stored or already stored, false
    // when `url` is no existing local item.
    bool setURL(const QUrl& url, const Key& key, bool automaticallyManageSecurityScope);
    // The URL under `key`, or nothing (no bookmark, or its item is gone).
    std::optional<QUrl> url(const Key& key, bool automaticallyManageSecurityScope);
    // Forgets the bookmark under `key`.
    void removeURL(const Key& key);

private:
    struct Access final
    {
        QUrl url;
        bool isManagingSecurityScope = false;
    };

    SettingsManager* m_preferences;
    // Shared by every manager of the process, like the platform's scope;
    // keys that are equal share an entry.
    static QHash<QString, Access>& accessTable();
};
