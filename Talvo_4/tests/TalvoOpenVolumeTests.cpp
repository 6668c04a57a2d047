// `talvo convert` onto a volume whose folders stay open to everyone whatever
// their mode is set to (NTFS as ntfs-3g mounts it by default, here a folder
// shown through bindfs): another user who plants links in each work folder
// as soon as it appears gets nothing written through them.

#include "TalvoTestSupport.h"

#include "TalvoKit/tests/MountedVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace TalvoTestSupport;

namespace {

// The other user's watch: every work folder that appears on the volume gets
// a link to the victim file at the file output's name, one to the victims'
// folder at the frames' name, and links to the victim file at the frames'
// first names inside a frames' folder once one is there; each planting is
// written down in the log.
constexpr char watch[] = R"(
volume=$1 victim=$2 victims=$3 log=$4
while :; do
  for work in "$volume"/.talvo-work-*; do
    [ -d "$work" ] || continue
    ln -s "$victim" "$work/clip.mp4" 2>/dev/null && echo "$work/clip.mp4" >> "$log"
    ln -s "$victims" "$work/long" 2>/dev/null && echo "$work/long" >> "$log"
    if [ -d "$work/long" ] && [ ! -L "$work/long" ]; then
      for n in 1 2 3; do
        ln -s "$victim" "$work/long/0000$n.jpeg" 2>/dev/null && echo "$work/long/0000$n.jpeg" >> "$log"
      done
    fi
  done
  sleep 0.01
done
)";

} // namespace

TEST(TalvoOpenVolume, AnotherUsersLinksInTheWorkFolderGetNothingWritten)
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
    const QString in = folder.filePath(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(in));
    const QString clip = makeVideo(QDir(in).filePath(QStringLiteral("clip.mp4")), 4, QStringLiteral("640x360"));
    const QString longClip = makeVideo(QDir(in).filePath(QStringLiteral("long.mp4")), 4, QStringLiteral("640x360"));
    const QString victim = folder.filePath(QStringLiteral("victim.txt"));
    const QString victims = folder.filePath(QStringLiteral("victims"));
    ASSERT_TRUE(QDir().mkpath(victims));
    ::chmod(QFile::encodeName(victims).constData(), 0755);
    writeFile(victim, "keep\n");
    const QString log = folder.filePath(QStringLiteral("planted.log"));
    writeFile(log, {});
    ::chmod(QFile::encodeName(log).constData(), 0666);

    QProcess watcher;
    watcher.start(QStringLiteral("/usr/bin/setpriv"),
                  {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                   QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromLatin1(watch),
                   QStringLiteral("sh"), volume.path(), victim, victims, log});
    ASSERT_TRUE(watcher.waitForStarted(10000));
    const auto stopped = qScopeGuard([&] {
        watcher.kill();
        watcher.waitForFinished(10000);
    });

    const struct {
        const char* what;
        QString preset;
        QString input;
        QString output;
    } cases[] = {{"a file output", QStringLiteral("MP4"), clip, QStringLiteral("clip.mp4")},
                 {"a folder output", QStringLiteral("Video to Images"), longClip, QStringLiteral("long")}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const qsizetype plantedBefore = fileContents(log).count('\n');
        const RunResult run = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), testCase.preset,
                                        QStringLiteral("--destination"), volume.path(), testCase.input});
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QString output = QDir(volume.path()).filePath(testCase.output);
        EXPECT_EQ(run.outputLines(), QStringList{output});
        EXPECT_GT(fileContents(log).count('\n'), plantedBefore) << "the watch planted nothing";
        EXPECT_FALSE(QFileInfo(output).isSymLink());
        if (testCase.output == QStringLiteral("long")) {
            const QStringList frames = folderEntries(output);
            EXPECT_FALSE(frames.isEmpty());
            for (const QString& frame : frames)
                EXPECT_FALSE(QFileInfo(QDir(output).filePath(frame)).isSymLink()) << frame.toStdString();
        } else {
            EXPECT_TRUE(probe(output).firstStream(QStringLiteral("video")));
        }
        EXPECT_EQ(fileContents(victim), QByteArray("keep\n"));
        EXPECT_EQ(folderEntries(victims), QStringList{});
    }
}
