/*
 * Runs the built helper's gifAnimation action with FFmpeg on generated clips, then checks its
 * lines, its exit status, the GIF as ffprobe reads it and what is left in the work folder. The
 * fixture gives each test a fresh folder with a short clip and a "work" folder for the
 * intermediate files. Two tests set HV_FFMPEG_PATH to a shell script that stands before FFmpeg,
 * one to fake a full volume and one to slow the palette pass down.
 */
#include "TalvoTools/tests/GIF/GIFTestSupport.h"
#include "TalvoTools/tests/HelperTestSupport.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/tests/SignalProcess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace TalvoTestSupport;

// The frames ffprobe counts in the GIF.
int frameCount(const QString& path)
{
    // The frames are counted by decoding the stream, and the output format is reduced to the bare
    // number, so that toInt() can read it.
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                   QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                   QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // Also false when ffprobe cannot be started. Output that is no number gives 0, so neither case
    // comes near an expected count.
    if (!process.waitForFinished(60000))
        return -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toInt();
}

// The palette and intermediate files left in the work folder.
QStringList workFiles(const QString& folder)
{
    // Looks only in the folder itself and only for these two suffixes; a leftover of another kind
    // would go unseen.
    return QDir(folder).entryList({QStringLiteral("*.png"), QStringLiteral("*.mov")}, QDir::Files);
}

// The percentages of the run's "Progress: " lines.
QList<int> percentages(const QStringList& lines)
{
    // The " - " after the percent sign is required, so the closing line "Progress: 0%" is not
    // collected; it would break the lower bound the first test sets.
    static const QRegularExpression pattern(QStringLiteral("^Progress: (\\d+)% - "));
    QList<int> found;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            found.append(match.captured(1).toInt());
    }
    return found;
}

// Gives the first match, or -1 for none, so callers can test both presence and order by comparing
// numbers.
int indexOfPrefix(const QStringList& lines, const QString& prefix)
{
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (lines[index].startsWith(prefix))
            return int(index);
    }
    return -1;
}

class GIFConversionTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test's body from running.
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("work"));
        // testsrc, 3 s, 640 × 480, 25 fps.
        m_clip = makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 3, QStringLiteral("640x480"));
    }

    QString work() const { return m_folder.filePath(QStringLiteral("work")); }
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Removed with all its content when the fixture is destroyed after each test.
    QTemporaryDir m_folder;
    QString m_clip;
};

} // namespace

TEST_F(GIFConversionTests, TwoPassesMakeTheGIFOfTheWholeClip)
{
    const QString gif = path(QStringLiteral("whole.gif"));
    const RunResult result = runHelper({QStringLiteral("gifAnimation"), gifArguments(m_clip, gif, work()).payload()});
    const QStringList lines = result.outputLines();
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_GE(indexOfPrefix(lines, QStringLiteral("Starting GIF encoding with GIFEncoderArguments(trackIndex: 0")), 0);
    EXPECT_GE(indexOfPrefix(lines, QStringLiteral("Launching pallette creation with arguments: [\"-y\"")), 0);
    // Without a crop or a time range the clip goes straight to the palette pass.
    EXPECT_EQ(indexOfPrefix(lines, QStringLiteral("Launching trimming")), -1);
    const QList<int> progress = percentages(lines);
    EXPECT_FALSE(progress.isEmpty());
    for (const int percentage : progress) {
        EXPECT_GE(percentage, 33);
        EXPECT_LE(percentage, 99);
    }
    EXPECT_EQ(lines.last(), QStringLiteral("Progress: 0%"));

    const Probe probed = probe(gif);
    ASSERT_TRUE(probed.readable);
    EXPECT_EQ(probed.formatName, QStringLiteral("gif"));
    const QJsonObject video = probed.firstStream(QStringLiteral("video")).value_or(QJsonObject());
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 320);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 240);
    // 30 frames for 3 s are 10 a second; the 2 either way allow for rounding at the ends.
    EXPECT_NEAR(frameCount(gif), 30, 2);
    EXPECT_EQ(workFiles(work()), QStringList());
}

TEST_F(GIFConversionTests, CropAndTimeRangeTrimFirst)
{
    const QString gif = path(QStringLiteral("cropped.gif"));
    const GIFEncoderArguments arguments =
        gifArguments(m_clip, gif, work(), Crop(100, 40, 200, 160), TimeRange(0.5, 1.5), 0, 200, 160);
    const RunResult result = runHelper({QStringLiteral("gifAnimation"), arguments.payload()});
    const QStringList lines = result.outputLines();
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    const int trimming = indexOfPrefix(lines, QStringLiteral("Launching trimming with arguments: "));
    const int palette = indexOfPrefix(lines, QStringLiteral("Launching pallette creation with arguments: "));
    const int conversion = indexOfPrefix(lines, QStringLiteral("Created palette, running actual conversion with "));
    // This check has to come with the next one: a missing trimming line gives -1, which would pass
    // as "before the palette". A missing palette line fails by itself, since -1 is not above the
    // trimming's index.
    EXPECT_GE(trimming, 0);
    EXPECT_LT(trimming, palette);
    EXPECT_LT(palette, conversion);

    const Probe probed = probe(gif);
    ASSERT_TRUE(probed.readable);
    EXPECT_EQ(probed.formatName, QStringLiteral("gif"));
    const QJsonObject video = probed.firstStream(QStringLiteral("video")).value_or(QJsonObject());
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 200);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 160);
    // 15 frames at 10 a second are 1.5 s, so the range's second number acts as a length; as an end
    // time, 0.5 to 1.5 would give about 10 frames.
    EXPECT_NEAR(frameCount(gif), 15, 2);
    EXPECT_EQ(workFiles(work()), QStringList());
}

TEST_F(GIFConversionTests, BadPayloadsAndFailingPassesEndWithStatusOne)
{
    // A property list without "fps": the payload reader's own error.
    QVariantMap withoutFPS = gifArguments(m_clip, path(QStringLiteral("a.gif")), work()).encoded();
    withoutFPS.remove(QStringLiteral("fps"));
    const QString payload = QString::fromLatin1(HV::PropertyList::binaryData(withoutFPS).value().toBase64());
    QString decoderError;
    // The expected text is taken from the same reader in this process, so its wording is not
    // repeated here. If nothing is thrown the text stays empty and the assertion below stops the
    // test, before an empty cause is compared.
    try {
        GIFEncoderArguments::fromPayload(payload);
    } catch (const HVError& error) {
        decoderError = error.errorDescription();
    }
    ASSERT_FALSE(decoderError.isEmpty());

    const RunResult missingKey = runHelper({QStringLiteral("gifAnimation"), payload});
    EXPECT_EQ(missingKey.exitCode, 1);
    EXPECT_EQ(missingKey.outputLines().last(), QStringLiteral("Failed to run gifAnimation: ") + decoderError);

    // A missing input fails the palette pass.
    const RunResult missingInput = runHelper(
        {QStringLiteral("gifAnimation"),
         gifArguments(path(QStringLiteral("none.mp4")), path(QStringLiteral("b.gif")), work()).payload()});
    EXPECT_EQ(missingInput.exitCode, 1);
    EXPECT_EQ(missingInput.outputLines().last(), QStringLiteral("Failed to run gifAnimation: palletteCreationFailed"));

    // No FFmpeg to be found: the runner's error.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both settings are needed: PATH leads to a folder without programs and HV_FFMPEG_PATH to a
    // file that does not exist, so an installed FFmpeg is not found through either.
    environment.insert(QStringLiteral("PATH"), work());
    environment.insert(QStringLiteral("HV_FFMPEG_PATH"), path(QStringLiteral("no-ffmpeg")));
    const RunResult noFFmpeg = runHelper(
        {QStringLiteral("gifAnimation"), gifArguments(m_clip, path(QStringLiteral("c.gif")), work()).payload()},
        environment);
    EXPECT_EQ(noFFmpeg.exitCode, 1);
    EXPECT_TRUE(noFFmpeg.outputLines().last().startsWith(QStringLiteral("Failed to run gifAnimation: ")))
        << noFFmpeg.standardOutput.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("c.gif"))));
    EXPECT_EQ(workFiles(work()), QStringList());
}

// A pass that fails because the destination's volume is full says so in
// words, not by the pass's identifier.
TEST_F(GIFConversionTests, AFullDestinationIsSaidInWords)
{
    const QString wrapper = path(QStringLiteral("full-ffmpeg"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // A command line that mentions palettegen goes on to the real FFmpeg. Any other prints
    // FFmpeg's message for a full volume to standard error and fails, so the palette is made and
    // the pass after it breaks.
    script.write("#!/bin/sh\ncase \"$*\" in\n  *palettegen*) exec ffmpeg \"$@\" ;;\n"
                 "  *) echo '[gif @ 0x55] av_interleaved_write_frame(): No space left on device' >&2; exit 1 ;;\nesac\n");
    // Closing writes the buffered script to the disk before the helper starts it; the permissions
    // then make it executable.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HV_FFMPEG_PATH"), wrapper);
    const QString gif = path(QStringLiteral("full.gif"));
    const RunResult result =
        runHelper({QStringLiteral("gifAnimation"), gifArguments(m_clip, gif, work()).payload()}, environment);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.outputLines().contains(QStringLiteral("CE: No free disk space.")))
        << result.standardOutput.toStdString();
    EXPECT_FALSE(QFile::exists(gif));
}

TEST_F(GIFConversionTests, SIGTERMDuringThePaletteStopsTheHelperAndItsFFmpeg)
{
    // An FFmpeg that reads the palette pass's input in real time, so that the
    // signal finds the pass running.
    const QString wrapper = path(QStringLiteral("slow-ffmpeg"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // exec replaces the shell by FFmpeg under the same process ID, so stopping the process the
    // helper started stops FFmpeg itself. "-re" is an input option and must stand before the
    // arguments that name the input.
    script.write("#!/bin/sh\ncase \"$*\" in\n  *palettegen*) exec ffmpeg -re \"$@\" ;;\n  *) exec ffmpeg \"$@\" ;;\nesac\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Longer than the 15 s range asked for below, so the slowed pass lasts far beyond the pause
    // before the signal.
    const QString longClip = makeVideo(path(QStringLiteral("long.mp4")), 20, QStringLiteral("320x240"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HV_FFMPEG_PATH"), wrapper);
    QProcess helper;
    helper.setProcessEnvironment(environment);
    const GIFEncoderArguments arguments =
        gifArguments(longClip, path(QStringLiteral("stopped.gif")), work(), std::nullopt, TimeRange(0, 15));
    helper.start(helperPath(), {QStringLiteral("gifAnimation"), arguments.payload()});
    ASSERT_TRUE(helper.waitForStarted(10000));
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    // Ends on the awaited line, after 60 s or when the helper exits, so a helper that fails early
    // does not hold the test up.
    while (!output.contains("Launching pallette creation") && timer.elapsed() < 60000
           && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(200);
        output += helper.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("Launching pallette creation")) << output.toStdString();
    // The line only announces the pass; the pause gives FFmpeg time to start, so that the signal
    // meets a running process.
    QThread::msleep(700);
    signalProcess(helper, SIGTERM);
    ASSERT_TRUE(helper.waitForFinished(30000));
    // Adds what came after the loop's last read; the closing lines checked below are among it.
    output += helper.readAllStandardOutput();
    // A normal exit with status 1 shows that the helper handled the signal and ended by itself; a
    // process killed by SIGTERM would be reported as crashed.
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 1);
    EXPECT_TRUE(output.contains("\nTerminating...\n")) << output.toStdString();
    EXPECT_TRUE(output.contains("\nFailed to run gifAnimation: "));
    // An FFmpeg that outlived the helper would show here by the work folder's path among its
    // arguments.
    EXPECT_TRUE(processesMentioning(work()).isEmpty());
    EXPECT_EQ(workFiles(work()), QStringList());
}
