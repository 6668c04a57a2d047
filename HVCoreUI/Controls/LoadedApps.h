#pragma once

#include "HVCoreUI/Platform/DesktopApplications.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>

// The records of the applications that Open With menus list, built once per
// application for the whole run (a changed name or icon shows after a
// restart). Main thread: icons of the theme are made there.
class LoadedApps final
{
public:
    struct App final
    {
        // The application's desktop entry; also the record's identity.
        QUrl url;
        QString name;
        // 16 × 16.
        QIcon icon;

        const QUrl& id() const { return url; }
        // Icons compare as the same image.
        bool operator==(const App& other) const
        {
            return url == other.url && name == other.name && icon.cacheKey() == other.icon.cacheKey();
        }
    };

    static LoadedApps& shared();

    // The records of the entries, in ascending order of their names with
    // case and accents ignored (equal names keep the entries' order).
    QList<App> apps(const QList<DesktopApplications::Entry>& entries);

private:
    LoadedApps() = default;

    QHash<QUrl, App> m_appCache;
};
