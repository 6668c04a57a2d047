/*
 * Keeps one lock object per cleaned folder path, made on first request. Making a lock also sets
 * up, once, the release of them all when the application is about to quit.
 */
#include "HVCoreUI/System/LibraryLockManager.h"

#include "HVCoreUI/System/DeviceName.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QCoreApplication>
#include <QDir>

LibraryLockManager& LibraryLockManager::shared()
{
    static LibraryLockManager manager;
    return manager;
}

std::shared_ptr<LibraryLock> LibraryLockManager::lock(const QUrl& libraryURL)
{
    // Cleaning works on the text of the path, so "/a/c/../b" and "/a/b" share a key.
    const QString key = QDir::cleanPath(libraryURL.isLocalFile() ? libraryURL.toLocalFile() : libraryURL.path());
    if (const auto found = m_locks.constFind(key); found != m_locks.constEnd())
        return *found;
    // Without an application object nothing is connected, and the next new folder tries again.
    if (!m_terminationObserver) {
        if (QCoreApplication* application = QCoreApplication::instance())
            m_terminationObserver = QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] {
                HVAssertMainThread(QStringLiteral("Library locks are given back on the main thread"));
                LibraryLockManager::shared().releaseAll();
            });
    }
    auto lock = std::make_shared<LibraryLock>(QUrl::fromLocalFile(key), HV::deviceName());
    m_locks.insert(key, lock);
    return lock;
}

void LibraryLockManager::releaseAll()
{
    for (const std::shared_ptr<LibraryLock>& lock : std::as_const(m_locks))
        lock->release();
}
