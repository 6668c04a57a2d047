/*
 * Builds folders with chosen modes and owners and checks which of them is picked to hold files of
 * fixed names. choose() gets a runtime, a temp and a cache folder and prefers them in that order;
 * its answer is one of them, a private folder inside one, or none. A second test checks that
 * opening a file of a fixed name refuses a link. The cases that give folders to another user need
 * root and are skipped otherwise.
 */
#include "HVCore/System/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another user, for the folders that root hands over.
constexpr uid_t nobody = 65534;

const QString identifier = QStringLiteral("com.halvard.Talvo");

// Must equal the name that choose() builds. The user number at its end keeps users of a shared
// temp folder apart: for user 1000 the name ends in -instances-1000.
QString privateName()
{
    return identifier + QStringLiteral("-instances-") + QString::number(::getuid());
}

// lstat() reports on a link itself, not on its target. The mask drops the file type and keeps the
// permission bits with the sticky bit, so a sticky folder open to all gives 01777.
mode_t modeOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Sets the mode outright, since a mode given at creation is cut by the umask. A failing ASSERT
// here leaves just this helper, so the caller has to look for the failure itself.
void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Changes owner and group, which needs root; cases that call this therefore set asRoot.
void giveAway(const QString& path)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), nobody, nobody), 0) << path.toStdString();
}

} // namespace

// Which folder holds the files of fixed names, for runtime, temp and cache
// folders of every kind: a folder is used as it is only when it is the
// user's own and closed to others; else a private folder is made where
// others cannot move it, and a name taken by anything else is passed by.
TEST(InstanceFolder, ChoosesAFolderNoOneElseCanWrite)
{
    struct Case
    {
        const char* name;
        // Sets up runtime/, tmp/ and cache/ in the test's folder.
        std::function<void(const QDir&)> prepare;
        // When false, choose() gets a null string for the runtime folder, although runtime/ exists
        // on disk.
        bool runtimeIsSet;
        // The folder chosen, relative to the test's folder; empty: none.
        QString expected;
        bool asRoot = false;
    };
    const QString inTemp = QStringLiteral("tmp/") + privateName();
    const QString inCache = QStringLiteral("cache/") + privateName();
    const Case cases[] = {
        {"a runtime folder of the user's own", [](const QDir& at) { setMode(at.filePath(QStringLiteral("runtime")), 0700); }, true,
         QStringLiteral("runtime")},
        {"a runtime folder others may write", [](const QDir& at) {
             // Others could swap files in a 0777 folder, so the choice moves on to tmp/. The
             // sticky bit there keeps users from renaming or deleting entries of others, so a
             // private folder inside it stays in place.
             setMode(at.filePath(QStringLiteral("runtime")), 0777);
             setMode(at.filePath(QStringLiteral("tmp")), 01777);
         }, true, inTemp},
        {"no runtime folder, a private temp folder", [](const QDir& at) { setMode(at.filePath(QStringLiteral("tmp")), 0700); },
         false, QStringLiteral("tmp")},
        {"a sticky temp folder open to all", [](const QDir& at) { setMode(at.filePath(QStringLiteral("tmp")), 01777); }, false,
         inTemp},
        {"a temp folder open to all, not sticky", [](const QDir& at) { setMode(at.filePath(QStringLiteral("tmp")), 0777); }, false,
         inCache},
        {"a temp folder its group may write", [](const QDir& at) { setMode(at.filePath(QStringLiteral("tmp")), 0770); }, false,
         inCache},
        {"the private name taken by a link", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("tmp")), 01777);
             // The link leads to a folder of the user's own and is still refused: the name itself
             // has to be a real folder.
             ASSERT_TRUE(at.mkdir(QStringLiteral("elsewhere")));
             ASSERT_TRUE(QFile::link(at.filePath(QStringLiteral("elsewhere")), at.filePath(QStringLiteral("tmp/") + privateName())));
         }, false, inCache},
        {"the private name taken by a file", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("tmp")), 01777);
             QFile file(at.filePath(QStringLiteral("tmp/") + privateName()));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }, false, inCache},
        {"a private folder of the user's own left open", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("tmp")), 01777);
             ASSERT_TRUE(at.mkdir(QStringLiteral("tmp/") + privateName()));
             // The folder is the user's own, so it is kept and closed again: the mode check after
             // the choice expects 0700.
             setMode(at.filePath(QStringLiteral("tmp/") + privateName()), 0777);
         }, false, inTemp},
        {"no folder closed to others", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("tmp")), 0777);
             setMode(at.filePath(QStringLiteral("cache")), 0777);
         }, false, QString()},
        {"a temp folder of another user", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("tmp")), 0755);
             giveAway(at.filePath(QStringLiteral("tmp")));
         }, false, inCache, true},
        {"a sticky temp folder of another user", [](const QDir& at) {
             // The owner of a sticky folder may rename entries in it whoever owns them, so the
             // sticky bit does not help when that owner is someone else.
             setMode(at.filePath(QStringLiteral("tmp")), 01777);
             giveAway(at.filePath(QStringLiteral("tmp")));
         }, false, inCache, true},
        {"the private name taken by a folder of another user", [](const QDir& at) {
             setMode(at.filePath(QStringLiteral("tmp")), 01777);
             ASSERT_TRUE(at.mkdir(QStringLiteral("tmp/") + privateName()));
             // Mode 0700 is not enough by itself; the owner is compared too.
             setMode(at.filePath(QStringLiteral("tmp/") + privateName()), 0700);
             giveAway(at.filePath(QStringLiteral("tmp/") + privateName()));
         }, false, inCache, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && ::geteuid() != 0) {
            std::cout << "Skipped as not root: " << c.name << '\n';
            continue;
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDir at(folder.path());
        for (const char* name : {"runtime", "tmp", "cache"})
            ASSERT_TRUE(at.mkdir(QString::fromLatin1(name)));
        c.prepare(at);
        // An ASSERT that fails in prepare() returns from the lambda or helper alone. Without this
        // check the loop would go on with half-made folders.
        if (::testing::Test::HasFatalFailure())
            return;
        const std::optional<QString> chosen = InstanceFolder::Internals::choose(
            c.runtimeIsSet ? at.filePath(QStringLiteral("runtime")) : QString(), at.filePath(QStringLiteral("tmp")), at.filePath(QStringLiteral("cache")),
            identifier);
        if (c.expected.isEmpty()) {
            // The message is evaluated only when the expectation fails, so an empty result is not
            // dereferenced.
            EXPECT_FALSE(chosen) << chosen->toStdString();
            continue;
        }
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, at.filePath(c.expected));
        const QFileInfo info(*chosen);
        EXPECT_TRUE(info.isDir() && !info.isSymLink());
        EXPECT_EQ(info.ownerId(), ::getuid());
        // 022 are the write bits of group and others; a mode such as 0700 has neither.
        EXPECT_EQ(modeOf(*chosen) & 022, mode_t(0));
        if (c.expected.endsWith(privateName())) {
            EXPECT_EQ(modeOf(*chosen), mode_t(0700));
        }
    }
}

// A file of a fixed name is opened only when it is no link: a link planted
// at its name is not followed, and what it points to is neither made nor
// written.
TEST(InstanceFolder, OpensNoFileThroughALink)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("target"));
    const QString link = folder.filePath(QStringLiteral("talvo.lock"));
    // The target does not exist, so an open that followed the link would create it and the check
    // for its existence would show that.
    ASSERT_TRUE(QFile::link(target, link));
    // Cleared so that a value left by an earlier call cannot pass for this one's. ELOOP is what
    // open() reports for a link under O_NOFOLLOW.
    errno = 0;
    EXPECT_EQ(InstanceFolder::openFile(link), -1);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_FALSE(QFileInfo::exists(target));

    const QString plain = folder.filePath(QStringLiteral("plain.lock"));
    const int descriptor = InstanceFolder::openFile(plain);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    // A newly made file is readable and writable by its owner alone.
    EXPECT_EQ(modeOf(plain), mode_t(0600));
    EXPECT_EQ(InstanceFolder::openFile(QString()), -1);
}
