#include "TalvoKit/Conversion/OutputWorkFolder.h"

#include "HVCore/Logging/HVError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The writers reach the work folder through their path; the commit moves the
// output onto its name in one rename, replacing what stands there (a link
// itself, never what it points to), and leaves neither work folder nor link.
TEST(OutputWorkFolderTests, TheOutputReplacesWhatStandsAtItsNameWithoutFollowingIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString outside = folder.filePath(QStringLiteral("outside.txt"));
    write(outside, "keep");
    const QString destination = folder.filePath(QStringLiteral("out"));
    struct Case
    {
        const char* what;
        void (*plant)(const QString& name, const QString& outside);
    };
    const Case cases[] = {
        {"nothing", [](const QString&, const QString&) {}},
        {"the claimed empty file", [](const QString& name, const QString&) { write(name, {}); }},
        {"a link to a file outside", [](const QString& name, const QString& target) { QFile::link(target, name); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QDir(destination).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(destination));
        const QString output = QDir(destination).filePath(QStringLiteral("clip.mp4"));
        const QString key = newKey();
        std::unique_ptr<OutputWorkFolder> work = OutputWorkFolder::make(key, output);
        EXPECT_EQ(work->writerPath(), OutputWorkFolder::writerPath(key, output));
        EXPECT_EQ(QFileInfo(work->writerPath()).fileName(), QStringLiteral("clip.mp4"));
        write(work->writerPath(), "whole");
        testCase.plant(output, outside);
        // Nothing carries the output's name before the commit.
        EXPECT_NE(contents(output), QByteArray("whole"));
        work->commit(false);
        EXPECT_FALSE(QFileInfo(output).isSymLink());
        EXPECT_EQ(contents(output), QByteArray("whole"));
        EXPECT_EQ(contents(outside), QByteArray("keep"));
        EXPECT_EQ(entries(destination), QStringList{QStringLiteral("clip.mp4")});
        EXPECT_FALSE(QFileInfo(QFileInfo(work->writerPath()).absolutePath()).isSymLink());
    }
}

// A folder output reaches only a free name; a destination folder moved away
// and replaced by a link refuses the output. Either way nothing is moved, and
// the discard leaves nothing in the folder the output was made in.
TEST(OutputWorkFolderTests, ACommitThatCannotPlaceTheOutputWholeMovesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString destination = folder.filePath(QStringLiteral("out"));
    const QString moved = folder.filePath(QStringLiteral("moved"));
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    struct Case
    {
        const char* what;
        bool outputIsFolder;
    };
    const Case cases[] = {{"a folder output onto a taken name", true}, {"a destination replaced by a link", false}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QFile::remove(destination);
        QDir(destination).removeRecursively();
        QDir(moved).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(destination));
        const QString output = QDir(destination).filePath(QStringLiteral("frames"));
        std::unique_ptr<OutputWorkFolder> work = OutputWorkFolder::make(newKey(), output);
        QString madeIn = destination;
        if (testCase.outputIsFolder) {
            ASSERT_TRUE(QDir().mkpath(work->writerPath()));
            write(QDir(work->writerPath()).filePath(QStringLiteral("00001.jpeg")), "frame");
            write(output, "the user's");
        } else {
            write(work->writerPath(), "whole");
            ASSERT_TRUE(QDir().rename(destination, moved));
            ASSERT_TRUE(QFile::link(elsewhere, destination));
            madeIn = moved;
        }
        EXPECT_THROW(work->commit(testCase.outputIsFolder), HVError);
        work->discard();
        const QStringList left = entries(madeIn);
        EXPECT_EQ(left, testCase.outputIsFolder ? QStringList{QStringLiteral("frames")} : QStringList{});
        EXPECT_TRUE(entries(elsewhere).isEmpty());
    }
}

// A work folder whose lock nobody holds is what a dead run left: the next
// work folder made beside it removes it. One whose lock is held (a run that
// lives) stays, and so does anything else of the folder's.
TEST(OutputWorkFolderTests, AnAbandonedWorkFolderGoesAndALiveOneStays)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dead = folder.filePath(OutputWorkFolder::namePrefix() + QStringLiteral("dead"));
    const QString live = folder.filePath(OutputWorkFolder::namePrefix() + QStringLiteral("live"));
    for (const QString& path : {dead, live}) {
        ASSERT_TRUE(QDir().mkpath(path));
        write(QDir(path).filePath(QStringLiteral("clip.mp4")), "partial");
    }
    write(folder.filePath(QStringLiteral(".hidden")), "the user's");
    const int held = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    std::unique_ptr<OutputWorkFolder> work = OutputWorkFolder::make(newKey(), folder.filePath(QStringLiteral("clip.mp4")));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_EQ(contents(QDir(live).filePath(QStringLiteral("clip.mp4"))), QByteArray("partial"));
    EXPECT_EQ(entries(folder.path()).size(), 3); // the live folder, the user's file and the new folder
    work->discard();
    EXPECT_EQ(entries(folder.path()), (QStringList{QStringLiteral(".hidden"), QFileInfo(live).fileName()}));
    ::close(held);
}
