/*
 * Checks that the manager hands out one lock object per folder and that held locks are given back,
 * by releaseAll() and when a program quits. A lock starts without a file, has lock.plist in its
 * folder while acquired, and loses it on release. The manager is shared by the whole process, so
 * the tests work in fresh temporary folders. Quitting is tested in a child program, whose printed
 * lines and leftover files are examined here.
 */
#include "HVCoreUI/System/DeviceName.h"
#include "HVCoreUI/System/LibraryLockManager.h"
#include "HVCoreUI/tests/UITestProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LibraryLockManager, OneLockPerFolder)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("a/b"));
    LibraryLockManager& manager = LibraryLockManager::shared();
    const auto lock = manager.lock(QUrl::fromLocalFile(folder));
    EXPECT_EQ(manager.lock(QUrl::fromLocalFile(root.filePath(QStringLiteral("a/./b")))), lock);
    // The folder does not exist yet, so the spellings have to be matched by cleaning up the path,
    // not by looking on disk: a/c/../b becomes a/b.
    EXPECT_EQ(manager.lock(QUrl::fromLocalFile(root.filePath(QStringLiteral("a/c/../b")))), lock);
    EXPECT_EQ(manager.lock(QUrl::fromLocalFile(folder + QLatin1Char('/'))), lock);
    EXPECT_NE(manager.lock(QUrl::fromLocalFile(root.filePath(QStringLiteral("a/c")))), lock);
    EXPECT_EQ(lock->deviceName(), HV::deviceName());
    EXPECT_EQ(lock->lockFileURL(), QUrl::fromLocalFile(folder + QStringLiteral("/lock.plist")));
    // Nothing on disk until it is acquired.
    EXPECT_FALSE(QDir(folder).exists());

    // Acquiring must also create the missing folders a and b, or the lock file would have no
    // place.
    ASSERT_EQ(lock->acquire().kind(), LibraryLock::AcquisitionResult::Kind::acquired);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/lock.plist")));
    manager.releaseAll();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/lock.plist")));
    EXPECT_FALSE(lock->isHeld());
    // A second call with nothing held must do no harm.
    manager.releaseAll();
    // Released locks stay handed out and can be acquired again.
    EXPECT_EQ(manager.lock(QUrl::fromLocalFile(folder)), lock);
    EXPECT_EQ(lock->acquire().kind(), LibraryLock::AcquisitionResult::Kind::acquired);
    // The manager outlives this test, so the lock is released before its temporary folder is
    // removed.
    lock->release();
}

TEST(LibraryLockManager, DeviceName)
{
    struct Case
    {
        const char* machineInfo;
        const char* expected;
    };
    // Double or single quotes are stripped, and the key may stand on any line. An empty value
    // counts like a missing key: both give the fallback, host-name.
    const Case cases[] = {
        {"PRETTY_HOSTNAME=\"Anna's Laptop\"\nICON_NAME=computer-laptop\n", "Anna's Laptop"},
        {"CHASSIS=laptop\nPRETTY_HOSTNAME=Workshop\n", "Workshop"},
        {"PRETTY_HOSTNAME='Studio Mac'\n", "Studio Mac"},
        {"PRETTY_HOSTNAME=\"\"\n", "host-name"},
        {"ICON_NAME=computer\n", "host-name"},
        {"", "host-name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HV::deviceName(QByteArray(c.machineInfo), QStringLiteral("host-name")), QString::fromUtf8(c.expected)) << c.machineInfo;
}

// At quit an acquired lock's file is gone; a lock that was only handed out
// leaves another holder's file alone.
TEST(LibraryLockManager, LocksAreGivenBackAtQuit)
{
    QTemporaryDir home;
    const QString acquired = home.filePath(QStringLiteral("library"));
    const QString foreign = home.filePath(QStringLiteral("shared"));
    // Opening a file for writing does not create its folder.
    QDir().mkpath(foreign);
    LibraryLock::LockInfo other{QStringLiteral("Other Computer"), QStringLiteral("ZQGeneratedSerialNumber_other"), 4242,
                                QStringLiteral("com.halvard.Talvo")};
    QFile foreignLock(foreign + QStringLiteral("/lock.plist"));
    ASSERT_TRUE(foreignLock.open(QIODevice::WriteOnly));
    foreignLock.write(other.encoded());
    // Closing writes out buffered bytes, so the child finds the complete file.
    foreignLock.close();

    UITestProgram child;
    child.run({QStringLiteral("lock-at-quit"), acquired, foreign});
    EXPECT_EQ(child.exitCode, 0);
    const QString output = child.lines.join(QLatin1Char('\n'));
    // Shows that the child really held the lock with its file on disk. Otherwise the missing file
    // checked below could just mean that it was never created.
    EXPECT_TRUE(output.contains(QStringLiteral("held=1 file=1"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("after quit held=0"))) << output.toStdString();
    EXPECT_FALSE(QFile::exists(acquired + QStringLiteral("/lock.plist")));
    EXPECT_TRUE(QFile::exists(foreign + QStringLiteral("/lock.plist")));
}
