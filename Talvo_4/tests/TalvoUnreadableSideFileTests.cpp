// The end-to-end case of a subtitle file named like the clip that the user
// running talvo may not read.

#include "TalvoTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace TalvoTestSupport;

namespace {

// The user the run goes as when the test runs as root, who reads every file.
constexpr int nobody = 65534;

} // namespace

// "clip.srt", a link to a file the user may not read, beside the clip: the
// command line leaves it out with a notice naming it, and the clip converts
// without subtitles. Root reads every file, so as root the run goes as
// "nobody", in a folder open to it.
TEST(TalvoUnreadableSideFile, ASubtitleFileThatCannotBeReadIsLeftOutWithANotice)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/TalvoUnreadable-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const auto open = [](const QString& path) { ::chmod(QFile::encodeName(path).constData(), 0777); };
    open(folder.path());
    for (const char* name : {"home", "out", "tmp"}) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(name)));
        open(folder.filePath(QString::fromLatin1(name)));
    }
    const QString clip = makeVideo(folder.filePath(QStringLiteral("clip.mp4")), 1);
    ::chmod(QFile::encodeName(clip).constData(), 0644);
    writeFile(folder.filePath(QStringLiteral("private.txt")), "1\n00:00:00,000 --> 00:00:01,000\nNot yours.\n");
    ::chmod(QFile::encodeName(folder.filePath(QStringLiteral("private.txt"))).constData(), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("private.txt"), folder.filePath(QStringLiteral("clip.srt"))));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("TMPDIR"), folder.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    const QStringList words{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"),
                            QStringLiteral("--destination"), folder.filePath(QStringLiteral("out")), clip};
    const bool asRoot = ::geteuid() == 0;
    if (asRoot && !QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable())
        GTEST_SKIP() << "no setpriv to run as another user";
    const RunResult result = asRoot
        ? runProgram(QStringLiteral("/usr/bin/setpriv"),
                     QStringList{QStringLiteral("--reuid=%1").arg(nobody), QStringLiteral("--regid=%1").arg(nobody),
                                 QStringLiteral("--clear-groups"), QStringLiteral("--"), talvoPath()}
                         + words,
                     {}, environment, folder.path())
        : runProgram(talvoPath(), words, {}, environment, folder.path());
    // The build must be open to that user (a clone in a private home is not).
    if (asRoot && (result.exitCode == 126 || result.exitCode == 127))
        GTEST_SKIP() << "the build cannot be run as another user here: " << result.standardError.toStdString();

    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(
        QStringLiteral("talvo: 'clip.srt' is left out of clip.mp4: it cannot be read.")))
        << result.standardError.toStdString();
    ASSERT_EQ(result.outputLines().size(), 1) << result.standardError.toStdString();
    const Probe output = probe(result.outputLines().constFirst());
    EXPECT_TRUE(output.firstStream(QStringLiteral("video")));
    EXPECT_FALSE(output.firstStream(QStringLiteral("subtitle")));
}
