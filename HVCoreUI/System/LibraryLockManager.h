#pragma once

#include "HVCore/System/LibraryLock.h"

#include <QMap>
#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <memory>

// Hands out one lock per library folder for the whole run, named after this
// computer (HV::deviceName()), and gives back every lock it handed out when
// the application quits, so that a quitting application leaves no lock file
// of its own behind. The locks are not acquired here: a caller acquires the
// one it gets and shows a conflict itself. Main thread.
class LibraryLockManager final
{
public:
    static LibraryLockManager& shared();

    // The lock of the folder; the same object for every spelling of the
    // folder ("/a/./b", "/a/c/../b"). Never fails, touches nothing on disk.
    std::shared_ptr<LibraryLock> lock(const QUrl& libraryURL);
    // Releases every lock handed out; they stay handed out and can be
    // acquired again.
    void releaseAll();

private:
    LibraryLockManager() = default;

    // By the folder's standardized path.
    QMap<QString, std::shared_ptr<LibraryLock>> m_locks;
    QMetaObject::Connection m_terminationObserver;
};
