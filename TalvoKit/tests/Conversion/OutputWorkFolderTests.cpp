#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/tests/FuseVolume.h"
#include "TalvoKit/tests/MountedVolumes.h"

#include "HVCore/Logging/HVError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// The writers handed the work folder's descriptor get a path through their
// own /dev/fd to it, which reaches the same output as the others' path: a
// file written by either is the other's, and a folder output's builder
// that made its folder there before the work folder existed finds it in
// the output.
TEST(OutputWorkFolderTests, TheHandedWritersPathLeadsToTheSameOutput)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString destination = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(destination));
    for (const bool outputIsFolder : {false, true}) {
        SCOPED_TRACE(outputIsFolder ? "a folder output" : "a file output");
        const QString output = QDir(destination).filePath(outputIsFolder ? QStringLiteral("frames") : QStringLiteral("clip.mp4"));
        const QString key = newKey();
        const QString handed = OutputWorkFolder::handedWriterPath(key, output);
        EXPECT_NE(handed, OutputWorkFolder::writerPath(key, output));
        EXPECT_EQ(QFileInfo(handed).fileName(), QFileInfo(output).fileName());
        if (outputIsFolder) {
            ASSERT_TRUE(QDir().mkpath(handed));
            write(QDir(handed).filePath(QStringLiteral("00001.jpeg")), "frame");
        }
        std::unique_ptr<OutputWorkFolder> work = OutputWorkFolder::make(key, output, -1, outputIsFolder);
        const QList<int> descriptors = work->descriptors();
        ASSERT_EQ(descriptors.size(), 1);
        EXPECT_EQ(QFile::symLinkTarget(QFileInfo(handed).absolutePath()),
                  QStringLiteral("/dev/fd/%1").arg(descriptors.first()));
        if (outputIsFolder) {
            EXPECT_EQ(contents(QDir(work->writerPath()).filePath(QStringLiteral("00001.jpeg"))), QByteArray("frame"));
        } else {
            write(handed, "whole");
            EXPECT_EQ(contents(work->writerPath()), QByteArray("whole"));
        }
        work->commit(outputIsFolder);
        EXPECT_EQ(contents(outputIsFolder ? QDir(output).filePath(QStringLiteral("00001.jpeg")) : output),
                  outputIsFolder ? QByteArray("frame") : QByteArray("whole"));
        work.reset();
        EXPECT_FALSE(QFileInfo(QFileInfo(handed).absolutePath()).isSymLink()) << "the handed link stayed";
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

// On volumes of other systems through FUSE: a work folder that can be used
// takes a file output and a folder output whole onto their names; one that
// fails a check goes at once, and after its tries the cause is said. FAT
// keeps no modes (a folder made with nobody else's write access is private
// enough, and one that everyone may write takes no link anyone could plant),
// moves no folder with what it holds, and numbered by first clusters gives
// every empty file one number; either way nothing is left.
TEST(OutputWorkFolderTests, OnOtherSystemsVolumesAWorkFolderIsUsedOrLeavesNothing)
{
    struct Case
    {
        const char* what;
        FuseVolume::Kind kind;
        QStringList options;
        const char* cause;       // why no work folder can be made there (none: it is made)
        const char* folderCause; // why a folder output cannot reach its name
    };
    const Case cases[] = {
        {"FAT", FuseVolume::Kind::fat, {}, nullptr, "the volume does not move a folder with what it holds"},
        {"FAT numbering files by their first cluster", FuseVolume::Kind::fat, {QStringLiteral("use_ino")},
         "the volume does not tell its files apart", nullptr},
        {"FAT that everyone may write", FuseVolume::Kind::fat, {QStringLiteral("umask=0")}, nullptr,
         "the volume does not move a folder with what it holds"},
        {"NTFS", FuseVolume::Kind::ntfs, {}, nullptr, nullptr},
    };
    QStringList skipped;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const FuseVolume volume(testCase.kind, folder.path(), testCase.options);
        if (volume.unavailable()) {
            skipped.append(QString::fromUtf8(testCase.what) + QStringLiteral(": ") + *volume.unavailable());
            continue;
        }
        const QString output = QDir(volume.path()).filePath(QStringLiteral("clip.mp4"));
        if (testCase.cause) {
            try {
                OutputWorkFolder::make(newKey(), output);
                ADD_FAILURE() << "a work folder was made";
            } catch (const HVError& error) {
                EXPECT_TRUE(error.errorDescription().contains(QString::fromUtf8(testCase.cause)))
                    << error.errorDescription().toStdString();
            }
            EXPECT_EQ(volume.entries(), QStringList{});
            continue;
        }
        std::unique_ptr<OutputWorkFolder> work = OutputWorkFolder::make(newKey(), output);
        write(work->writerPath(), "whole");
        work->commit(false);
        EXPECT_EQ(contents(output), QByteArray("whole"));

        const QString frames = QDir(volume.path()).filePath(QStringLiteral("frames"));
        work = OutputWorkFolder::make(newKey(), frames, -1, true);
        ASSERT_TRUE(QDir().mkpath(work->writerPath()));
        write(QDir(work->writerPath()).filePath(QStringLiteral("00001.jpeg")), "frame");
        if (testCase.folderCause) {
            try {
                work->commit(true);
                ADD_FAILURE() << "the folder output was committed";
            } catch (const HVError& error) {
                EXPECT_TRUE(error.errorDescription().contains(QString::fromUtf8(testCase.folderCause)))
                    << error.errorDescription().toStdString();
            }
            work->discard();
            EXPECT_EQ(volume.entries(), QStringList{QStringLiteral("clip.mp4")});
            continue;
        }
        work->commit(true);
        EXPECT_EQ(contents(QDir(frames).filePath(QStringLiteral("00001.jpeg"))), QByteArray("frame"));
        EXPECT_EQ(volume.entries(), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("frames")}));
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

namespace {

qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// Runs the program as the other user, through setpriv; why it failed.
std::optional<QString> asNobody(const QString& script, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/setpriv"),
                  QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                              QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), script,
                              QStringLiteral("sh")}
                      + arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAll());
    return std::nullopt;
}

} // namespace

// A destination folder is held only while conversions into it live: after
// a batch into more folders than were ever held at once, with two
// conversions at a time in each, the process holds the descriptors it held
// before. A folder made again in the place of one that went is swept anew.
TEST(OutputWorkFolderTests, ADestinationFolderIsLetGoWithTheLastConversionIntoIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto convert = [&](const QString& destination) {
        std::unique_ptr<OutputWorkFolder> first = OutputWorkFolder::make(newKey(), QDir(destination).filePath("a.mp4"));
        std::unique_ptr<OutputWorkFolder> second = OutputWorkFolder::make(newKey(), QDir(destination).filePath("b.mp4"));
        write(first->writerPath(), "a");
        write(second->writerPath(), "b");
        first->commit(false);
        second->commit(false);
    };
    // The process's own folders are opened with the first.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("first"))));
    convert(folder.filePath(QStringLiteral("first")));
    const qsizetype before = openDescriptors();
    for (int index = 0; index < 80; ++index) {
        const QString destination = folder.filePath(QStringLiteral("out-%1").arg(index));
        ASSERT_TRUE(QDir().mkpath(destination));
        convert(destination);
        EXPECT_EQ(entries(destination), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("b.mp4")}));
    }
    EXPECT_EQ(openDescriptors(), before);

    const QString again = folder.filePath(QStringLiteral("out-0"));
    ASSERT_TRUE(QDir(again).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QDir(again).filePath(OutputWorkFolder::namePrefix() + QStringLiteral("dead"))));
    convert(again);
    EXPECT_EQ(entries(again), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("b.mp4")}));
    EXPECT_EQ(openDescriptors(), before);
}

// On a volume where every folder stays open to everyone whatever its mode is
// set to, another user plants links at the names a writer would open in the
// work folder as soon as it is there: the file output is written into the
// file the kit made (also when its writer made it anew under its private
// name, as ExifTool does), a folder output is written in the private folder
// and copied in, and nothing is written where the links point.
TEST(OutputWorkFolderTests, WhereOthersMayWriteIntoTheWorkFolderTheirLinksGetNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user needs a run as root";
    if (!QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable())
        GTEST_SKIP() << "no setpriv to run as another user";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    const MountedVolumes::OpenToAllVolume volume(folder.path());
    if (volume.unavailable())
        GTEST_SKIP() << volume.unavailable()->toStdString();
    const QString victim = folder.filePath(QStringLiteral("victim.txt"));
    const QString victims = folder.filePath(QStringLiteral("victims"));
    ASSERT_TRUE(QDir().mkpath(victims));
    write(victim, "keep");
    const auto workFolder = [&] {
        const QStringList found =
            QDir(volume.path()).entryList({OutputWorkFolder::namePrefix() + u'*'}, QDir::Dirs | QDir::Hidden);
        return found.size() == 1 ? QDir(volume.path()).filePath(found.constFirst()) : QString();
    };

    enum class Writer { inPlace, anew, folder };
    const struct {
        const char* what;
        Writer writer;
    } cases[] = {{"a file written in place", Writer::inPlace},
                 {"a file made anew under its name", Writer::anew},
                 {"a folder of frames", Writer::folder}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const bool isFolder = testCase.writer == Writer::folder;
        const QString output = QDir(volume.path()).filePath(isFolder ? QStringLiteral("frames") : QStringLiteral("clip.mp4"));
        std::unique_ptr<OutputWorkFolder> work = OutputWorkFolder::make(newKey(), output, -1, isFolder);
        const QString planted = workFolder();
        ASSERT_FALSE(planted.isEmpty());
        const std::optional<QString> failure =
            isFolder ? asNobody(QStringLiteral("mkdir \"$1/frames\" && ln -s \"$2\" \"$1/frames/00001.jpeg\" && "
                                               "ln -s \"$3\" \"$1/frames/more\""),
                                {planted, victim, victims})
                     : asNobody(QStringLiteral("ln -s \"$2\" \"$1/clip.mp4\""), {planted, victim});
        ASSERT_FALSE(failure) << failure->toStdString();

        switch (testCase.writer) {
        case Writer::inPlace:
            write(work->writerPath(), "whole");
            break;
        case Writer::anew: {
            const QString beside = work->writerPath() + QStringLiteral(".new");
            write(beside, "whole");
            ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(work->writerPath()).constData()), 0);
            break;
        }
        case Writer::folder:
            ASSERT_TRUE(QDir().mkpath(QDir(work->writerPath()).filePath(QStringLiteral("more"))));
            write(QDir(work->writerPath()).filePath(QStringLiteral("00001.jpeg")), "frame");
            write(QDir(work->writerPath()).filePath(QStringLiteral("more/00002.jpeg")), "frame");
            break;
        }
        work->commit(isFolder);
        work.reset();
        if (isFolder) {
            EXPECT_EQ(contents(QDir(output).filePath(QStringLiteral("00001.jpeg"))), QByteArray("frame"));
            EXPECT_EQ(contents(QDir(output).filePath(QStringLiteral("more/00002.jpeg"))), QByteArray("frame"));
            EXPECT_FALSE(QFileInfo(QDir(output).filePath(QStringLiteral("00001.jpeg"))).isSymLink());
        } else {
            EXPECT_EQ(contents(output), QByteArray("whole"));
            EXPECT_FALSE(QFileInfo(output).isSymLink());
        }
        EXPECT_EQ(contents(victim), QByteArray("keep"));
        EXPECT_EQ(entries(victims), QStringList{});
        EXPECT_TRUE(workFolder().isEmpty());
    }
    EXPECT_EQ(entries(volume.path()), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("frames")}));
}
