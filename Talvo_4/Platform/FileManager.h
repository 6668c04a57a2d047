#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

#include <QCoroTask>

#include <functional>

// Shows files selected in the desktop's file manager, through the
// freedesktop file-manager interface on the session bus
// (org.freedesktop.FileManager1.ShowItems with the files' URIs).
class FileManager final
{
public:
    // The bus the request goes to; standard: the session bus.
    using Bus = std::function<QDBusConnection()>;

    FileManager() = delete;

    // Whether a file manager took the request; false (logged) when none
    // answers within a few seconds or it refused, so the caller can fall
    // back to opening the folder. Never throws.
    static QCoro::Task<bool> showItems(QList<QUrl> urls);
    // Replaces the bus (none restores the session bus); for tests.
    static Bus setBus(Bus bus);
};
