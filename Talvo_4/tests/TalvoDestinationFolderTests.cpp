// `talvo convert` writes into the destination folders users have: one
// reached through a link (a Videos folder on another disk), and volumes of
// other systems mounted through FUSE, where it converts or fails in words
// and leaves nothing behind.

#include "TalvoTestSupport.h"

#include "TalvoKit/tests/FuseVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

RunResult convert(const QString& preset, const QString& destination, const QString& input)
{
    return runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), preset, QStringLiteral("--destination"),
                     destination, input});
}

} // namespace

// The link named as the destination, a link to such a link, and a folder
// below a linked folder: the output is written in the folder itself, the
// printed path is there, nothing else is left beside it, and the links stay
// links.
TEST(TalvoDestinationFolder, AFolderReachedThroughALinkTakesTheOutput)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString clip = makeVideo(folder.filePath(QStringLiteral("clip.mp4")), 1);
    const QString disk = folder.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(QDir(disk).filePath(QStringLiteral("Videos/below"))));
    const QString videos = folder.filePath(QStringLiteral("Videos"));
    ASSERT_TRUE(QFile::link(QDir(disk).filePath(QStringLiteral("Videos")), videos));
    ASSERT_TRUE(QFile::link(videos, folder.filePath(QStringLiteral("Shortcut"))));
    struct Case
    {
        const char* what;
        QString destination;
        QString written; // the folder that receives the output
    };
    const Case cases[] = {
        {"a link to a folder", videos, QStringLiteral("disk/Videos")},
        {"a link to a link to a folder", folder.filePath(QStringLiteral("Shortcut")), QStringLiteral("disk/Videos")},
        {"a folder below a linked folder", QDir(videos).filePath(QStringLiteral("below")),
         QStringLiteral("disk/Videos/below")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString written = QFileInfo(folder.filePath(testCase.written)).canonicalFilePath();
        QFile::remove(QDir(written).filePath(QStringLiteral("clip.mp4")));
        const RunResult run = convert(QStringLiteral("MP4"), testCase.destination, clip);
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QString output = QDir(written).filePath(QStringLiteral("clip.mp4"));
        EXPECT_EQ(run.outputLines(), QStringList{output});
        EXPECT_TRUE(probe(output).firstStream(QStringLiteral("video")));
        const QStringList expected = written.endsWith(QStringLiteral("/Videos"))
                                         ? QStringList{QStringLiteral("below"), QStringLiteral("clip.mp4")}
                                         : QStringList{QStringLiteral("clip.mp4")};
        EXPECT_EQ(folderEntries(written), expected);
        EXPECT_TRUE(QFileInfo(videos).isSymLink());
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Shortcut"))).isSymLink());
    }
}

// FAT and NTFS through FUSE, as a user's stick or disk of another system
// is: a video and a picture (written by the helper) convert onto FAT and
// NTFS; a FAT that numbers its files by their first cluster (every empty
// file one number) cannot keep the output's name safe and says so, leaving
// nothing on the volume.
TEST(TalvoDestinationFolder, VolumesOfOtherSystemsConvertOrSayWhyNotAndKeepNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString clip = makeVideo(folder.filePath(QStringLiteral("clip.mp4")), 1);
    const QString picture = makePicture(folder.filePath(QStringLiteral("picture.png")));
    struct Case
    {
        const char* what;
        FuseVolume::Kind kind;
        QStringList options;
        QString preset;
        QString input;
        QString output;    // none: the run fails
        const char* cause; // what it says then
    };
    const Case cases[] = {
        {"a video onto FAT", FuseVolume::Kind::fat, {}, QStringLiteral("MP4"), clip, QStringLiteral("clip.mp4"), nullptr},
        {"a picture onto FAT", FuseVolume::Kind::fat, {}, QStringLiteral("JPEG"), picture, QStringLiteral("picture.jpg"),
         nullptr},
        {"a video onto FAT that numbers files by their first cluster", FuseVolume::Kind::fat,
         {QStringLiteral("use_ino")}, QStringLiteral("MP4"), clip, {},
         "The output file “clip.mp4” cannot be created in %1: the volume does not tell its files apart"},
        {"a video onto NTFS", FuseVolume::Kind::ntfs, {}, QStringLiteral("MP4"), clip, QStringLiteral("clip.mp4"),
         nullptr},
    };
    QStringList skipped;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QTemporaryDir place;
        ASSERT_TRUE(place.isValid());
        const FuseVolume volume(testCase.kind, place.path(), testCase.options);
        if (volume.unavailable()) {
            skipped.append(QString::fromUtf8(testCase.what) + QStringLiteral(": ") + *volume.unavailable());
            continue;
        }
        const RunResult run = convert(testCase.preset, volume.path(), testCase.input);
        if (testCase.output.isEmpty()) {
            EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
            EXPECT_TRUE(run.standardError.contains(QString::fromUtf8(testCase.cause).arg(volume.path())))
                << run.standardError.toStdString();
            EXPECT_TRUE(run.outputLines().isEmpty());
            EXPECT_EQ(volume.entries(), QStringList{});
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QString output = QDir(volume.path()).filePath(testCase.output);
        EXPECT_EQ(run.outputLines(), QStringList{output});
        EXPECT_TRUE(probe(output).readable);
        EXPECT_EQ(volume.entries(), QStringList{testCase.output});
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}
