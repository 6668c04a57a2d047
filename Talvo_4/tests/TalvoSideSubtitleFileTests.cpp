// The end-to-end cases of a subtitle file beside a clip that cannot go into
// the output as it is: the clip converts, and the notice names the file and
// what was left out of it.

#include "TalvoTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

using namespace TalvoTestSupport;

namespace {

// The subtitle streams' text of an output, as SubRip.
QString subtitleText(const QString& path)
{
    QProcess process;
    // The map option takes all subtitle streams and leaves out picture and sound. ffmpeg fails
    // when there is no such stream, so this is for outputs known to have one. The SubRip writer
    // numbers the cues anew from 1.
    process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                             QStringLiteral("-map"), QStringLiteral("0:s"), QStringLiteral("-f"),
                                             QStringLiteral("srt"), QStringLiteral("-")});
    // Waits a minute at most; after that, whatever has arrived is returned and left to the
    // caller's comparison.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each case puts its own clip.srt beside a clip of two seconds, converts the clip in a closed-off
// environment and compares the notice on standard error with the subtitles in the output.
TEST(TalvoSideSubtitleFile, AFileOrCueThatCannotGoIntoTheOutputIsLeftOutWithANotice)
{
    // The bad cue stands between two good ones: the second ends at 1.5 s but starts at 2 s. The
    // third has to survive it and then carries the number 2.
    const QByteArray reversed = "1\n00:00:00,500 --> 00:00:01,000\nHello\n\n2\n00:00:02,000 --> 00:00:01,500\nBackwards\n\n"
                                "3\n00:00:01,200 --> 00:00:01,800\nLate\n";
    const QByteArray plain = "1\n00:00:00,500 --> 00:00:01,000\nHello\n";
    const struct
    {
        const char* name;
        QByteArray subtitles;
        // Runs the case with its temporary folder on a tiny volume instead of an ordinary folder.
        bool temporaryFolderFull;
        // The whole message expected; empty where nothing may be left out.
        QString notice;
        QString keptText; // the output's subtitles; none when the file is left out
    } cases[] = {
        {"a cue that ends before it starts", reversed, false,
         QStringLiteral("talvo: A cue of 'clip.srt' is left out of clip.mp4: it ends before it starts (00:00:02,000 --> "
                        "00:00:01,500)."),
         QStringLiteral("1\n00:00:00,500 --> 00:00:01,000\nHello\n\n2\n00:00:01,200 --> 00:00:01,800\nLate")},
        {"a line of a megabyte", "1\n00:00:00,500 --> 00:00:01,000\n" + QByteArray(1024 * 1024, 'a') + '\n', false,
         QStringLiteral("talvo: 'clip.srt' is left out of clip.mp4: it holds a line longer than 32 KB."), {}},
        {"NUL bytes", "1\n00:00:00,500 --> 00:00:01,000\nHel" + QByteArray(1, '\0') + "lo\n", false,
         QStringLiteral("talvo: 'clip.srt' is left out of clip.mp4: it holds NUL bytes, so it is no text."), {}},
        // A private folder that cannot be made on the full volume is passed
        // over for the next place (the cache folder): nothing is left out.
        {"a full temporary folder", plain, true, {}, QStringLiteral("1\n00:00:00,500 --> 00:00:01,000\nHello")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Made inside the loop, so each case has fresh folders and they go before the next begins.
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"home", "out", "tmp"})
            ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(name)));
        const QString clip = makeVideo(folder.filePath(QStringLiteral("clip.mp4")), 2);
        // The subtitles are tied to the clip by the shared base name alone; no argument mentions
        // them.
        writeFile(folder.filePath(QStringLiteral("clip.srt")), testCase.subtitles);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("TMPDIR"), folder.filePath(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // With these unset, the defaults below HOME apply, such as .cache, and HOME lies in the
        // test's folder. Inherited values would lead the run to the user's own folders.
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.remove(QString::fromLatin1(name));
        // The output is called clip.mp4 like its source, so it needs a folder of its own.
        const QStringList words{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"),
                                QStringLiteral("--destination"), folder.filePath(QStringLiteral("out")), clip};
        // The volume holds 64 KB and four inodes, too little for a work folder with its files.
        const RunResult result = testCase.temporaryFolderFull
            ? runOnFullVolume(folder.filePath(QStringLiteral("tmp")), QStringLiteral("size=64k,nr_inodes=4"), talvoPath(),
                              words, environment, folder.path())
            : runProgram(talvoPath(), words, {}, environment, folder.path());
        // Exit code 77 counts as "cannot be tried" in this case alone; from an ordinary run it
        // stays a failure. Moving on keeps the results of the other cases, where a skip would mark
        // the whole test.
        if (testCase.temporaryFolderFull && result.exitCode == 77) {
            std::cout << "No tmpfs can be mounted here: the full temporary folder is not tried.\n";
            continue;
        }

        // Leaving subtitles out is no failure: the clip itself still has to convert.
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        // An empty notice would be found in any text, so this case checks that no notice of the
        // kind appears.
        if (testCase.notice.isEmpty())
            EXPECT_FALSE(result.standardError.contains(QStringLiteral("is left out"))) << result.standardError.toStdString();
        else
            EXPECT_TRUE(result.standardError.contains(testCase.notice)) << result.standardError.toStdString();
        ASSERT_EQ(result.outputLines().size(), 1) << result.standardError.toStdString();
        const QString output = result.outputLines().constFirst();
        const Probe probed = probe(output);
        EXPECT_TRUE(probed.readable);
        EXPECT_NEAR(probed.duration, 2, 0.2);
        EXPECT_TRUE(probed.firstStream(QStringLiteral("video")));
        // The subtitle stream has to be there exactly when text is expected: a file left out must
        // not leave an empty stream behind.
        EXPECT_EQ(probed.firstStream(QStringLiteral("subtitle")).has_value(), !testCase.keptText.isEmpty());
        if (!testCase.keptText.isEmpty()) {
            EXPECT_EQ(subtitleText(output).trimmed().toStdString(), testCase.keptText.toStdString());
        }
    }
}
