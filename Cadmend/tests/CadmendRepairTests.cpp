/*
 * Checks the tool from outside, by its exit status, its printed lines and the files it leaves. One
 * test converts a whole recording and examines both the result and the work files. Two tables then
 * go through small recordings and failures, mostly with a program that ends at once in FFmpeg's
 * place, so that the outcome depends on the tool alone. The last test hands FFmpeg empty streams.
 * Each test or table case works in a temporary folder that is removed afterwards.
 */
#include "Cadmend/tests/CadmendTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace CadmendTestSupport;

namespace {

// The WAV header as the format's table gives it, for `dataSize` bytes.
QByteArray expectedWAVHeader(quint32 dataSize)
{
    // The helper takes a signed number; the cast keeps the 32 bits as they are.
    const auto le32 = [](quint32 value) { return IPCameraRecording::littleEndian32(qint32(value)); };
    const auto le16 = [](quint16 value) { return QByteArray(1, char(value & 0xff)) + QByteArray(1, char(value >> 8)); };
    // Spelled out without WAVHeader::aLaw, so a mistake there cannot hide in the expectation as
    // well. For 300 bytes of samples the first size is 336 and the last 300.
    return QByteArray("RIFF") + le32(dataSize + 36) + QByteArray("WAVE") + QByteArray("fmt ") + le32(16) + le16(6)
           + le16(1) + le32(8000) + le32(8000) + le16(1) + le16(8) + QByteArray("data") + le32(dataSize);
}

// A whole recording becomes an MP4 of H.264 video, encoded by libx264, and
// MP3 audio at 44,100 Hz, as long as the recording; the work files hold the
// streams exactly as the camera stored them, under UUID names.
TEST(Cadmend, RepairsARecordingIntoAnMP4)
{
    const IPCameraRecording::Streams& streams = IPCameraRecording::streams();
    // With empty streams, empty work files would match them and the comparisons below would prove
    // nothing.
    ASSERT_FALSE(streams.video.isEmpty());
    ASSERT_FALSE(streams.audio.isEmpty());
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("work"));
    // The output is an .mp4 like the video work file, so the work files get a folder where the two
    // cannot be confused.
    const QString work = folder.filePath(QStringLiteral("work"));
    const QString recording = folder.filePath(QStringLiteral("rec.264"));
    const QString output = folder.filePath(QStringLiteral("out.mp4"));
    ASSERT_TRUE(IPCameraRecording::write(recording, IPCameraRecording::recording()));
    // Taken before the run and compared at the end, to show that the tool leaves the recording as
    // it was.
    const QByteArray recordingDigest = TalvoTestSupport::digest(recording);

    const ToolRun run = runTool({recording, output, work});
    ASSERT_EQ(run.status, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardOutput.contains(QStringLiteral("code: HXVF video 3000 bytes\n")));
    // The printed size leaves out the 4 prefix bytes: this record's payload is 1004 bytes long.
    EXPECT_TRUE(run.standardOutput.contains(QStringLiteral("code: HXAF audio  1000 bytes\n")));
    EXPECT_TRUE(run.standardOutput.contains(QStringLiteral("found code HXFI, exit")));

    const TalvoTestSupport::Probe probe = TalvoTestSupport::probe(output);
    ASSERT_TRUE(probe.readable);
    const auto video = probe.firstStream(QStringLiteral("video"));
    const auto audio = probe.firstStream(QStringLiteral("audio"));
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(video->value(QStringLiteral("width")).toInt(), 320);
    EXPECT_EQ(video->value(QStringLiteral("height")).toInt(), 240);
    EXPECT_EQ(audio->value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp3"));
    // The WAV work file is at 8000 Hz, so this rate shows that the "-ar:a" argument took effect.
    EXPECT_EQ(audio->value(QStringLiteral("sample_rate")).toString(), QStringLiteral("44100"));
    EXPECT_NEAR(probe.duration, 4.0, 0.3);
    // "-vcodec h264" picks libx264, which signs its stream.
    EXPECT_TRUE(IPCameraRecording::readAll(output).contains("x264 - core"));

    const QString videoFile = workFile(work, QStringLiteral("mp4"));
    const QString audioFile = workFile(work, QStringLiteral("wav"));
    ASSERT_FALSE(videoFile.isEmpty());
    ASSERT_FALSE(audioFile.isEmpty());
    // The groups of 8, 4, 4, 4 and 12 digits are the textual form of a UUID; lower-case digits
    // would not match.
    const QRegularExpression uuidName(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.(mp4|wav)$"));
    EXPECT_TRUE(uuidName.match(QFileInfo(videoFile).fileName()).hasMatch()) << videoFile.toStdString();
    EXPECT_TRUE(uuidName.match(QFileInfo(audioFile).fileName()).hasMatch()) << audioFile.toStdString();
    // Each work file gets a UUID of its own, so the names differ in more than the extension.
    EXPECT_NE(QFileInfo(videoFile).completeBaseName(), QFileInfo(audioFile).completeBaseName());
    EXPECT_EQ(IPCameraRecording::readAll(videoFile), streams.video);
    const QByteArray wav = IPCameraRecording::readAll(audioFile);
    EXPECT_EQ(wav.left(44), expectedWAVHeader(quint32(streams.audio.size())));
    EXPECT_EQ(wav.mid(44), streams.audio);
    EXPECT_EQ(TalvoTestSupport::digest(recording), recordingDigest);
}

// The tool's own outcomes, before or without FFmpeg: a program that ends at
// once stands in for it where only the work files matter.
TEST(Cadmend, OwnOutcomes)
{
    const IPCameraRecording::Streams& streams = IPCameraRecording::streams();
    const QByteArray piece = streams.video.left(500);
    const QByteArray samples = streams.audio.left(300);
    struct Case
    {
        const char* name;
        // An empty array is not the same as none: it makes a file of 0 bytes, which ends with 0,
        // while a missing file ends with 2.
        std::optional<QByteArray> recording; // none: no file at the path
        bool workFolderExists = true;
        int status;
        // Both contents are compared only in the cases that end with status 0.
        QByteArray video;        // the video work file's content
        QByteArray audioSamples; // the WAV file's samples
        const char* outputLine = nullptr;
    };
    using IPCameraRecording::record;
    // In "index first" the video record behind the index must not be written. In "codes of video
    // in file order" 200, 100 and 200 bytes under three codes must join up to the 500 of the
    // piece, with the audio between them left out. In "last record ends at the end" the payload is
    // exactly as long as what remains, which the walk must still accept.
    const Case cases[] = {
        {"missing recording", std::nullopt, true, 2, {}, {}, nullptr},
        {"missing work folder", recordingOf({record("HXVF", piece)}), false, 3, {}, {}, nullptr},
        {"16 bytes", IPCameraRecording::fileHeader(), true, 0, {}, {}, nullptr},
        {"empty", QByteArray(), true, 0, {}, {}, nullptr},
        {"index first", recordingOf({record("HXFI", piece), record("HXVF", piece)}), true, 0, {}, {},
         "found code HXFI, exit"},
        {"audio payload of 4", recordingOf({IPCameraRecording::audioRecord({})}), true, 0, {}, {},
         "code: HXAF audio  0 bytes\n"},
        {"codes of video in file order",
         recordingOf({record("HXVF", piece.left(200)), record("HXVS", piece.mid(200, 100)),
                      IPCameraRecording::audioRecord(samples), record("ABCD", piece.mid(300))}),
         true, 0, piece, samples, "code: HXVS video 100 bytes\n"},
        {"last record ends at the end", recordingOf({IPCameraRecording::audioRecord(samples)}), true, 0, {},
         samples, "code: HXAF audio  300 bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString recording = folder.filePath(QStringLiteral("rec.264"));
        if (c.recording) {
            ASSERT_TRUE(IPCameraRecording::write(recording, *c.recording));
        }
        // An empty name stands for the temporary folder itself. "gone" is never created, so the
        // video file, the first to be opened, fails with status 3.
        const QString work = folder.filePath(c.workFolderExists ? QString() : QStringLiteral("gone"));
        const ToolRun run = runTool({recording, folder.filePath(QStringLiteral("out.mp4")), work},
                                                Options().withFFmpeg(succeedingProgram()));
        EXPECT_EQ(run.status, c.status) << run.standardError.toStdString();
        if (c.outputLine) {
            EXPECT_TRUE(run.standardOutput.contains(QString::fromUtf8(c.outputLine)))
                << run.standardOutput.toStdString();
        }
        // A failed run leaves no finished work files to compare.
        if (c.status != 0)
            continue;
        EXPECT_EQ(IPCameraRecording::readAll(workFile(work, QStringLiteral("mp4"))), c.video);
        const QByteArray wav = IPCameraRecording::readAll(workFile(work, QStringLiteral("wav")));
        // Holds for no samples as well: the data size is then 0 and the size at the front 36.
        EXPECT_EQ(wav.left(44), expectedWAVHeader(quint32(c.audioSamples.size())));
        EXPECT_EQ(wav.mid(44), c.audioSamples);
    }
}

// The statuses that end the tool and the log lines that say why; the log
// lines reach standard error through the system log call. FFmpeg's status is
// the tool's, and an FFmpeg that cannot be started ends it with 127.
TEST(Cadmend, StatusesAndMessages)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.264"));
    const QString recording = folder.filePath(QStringLiteral("rec.264"));
    // A file header alone gets through the split, so the cases that use it depend on FFmpeg's part
    // only.
    ASSERT_TRUE(IPCameraRecording::write(recording, IPCameraRecording::fileHeader()));
    const QString output = folder.filePath(QStringLiteral("out.mp4"));
    // The path contains a slash, so it is started as it stands and no FFmpeg from the PATH can
    // take its place.
    const QString absent = folder.filePath(QStringLiteral("no-ffmpeg"));
    struct Case
    {
        QStringList arguments;
        QString ffmpeg;
        int status;
        QString message;
    };
    const QStringList repair{recording, output, folder.path()};
    // The number in the message counts the program's name too: two arguments give 3, none gives 1.
    // For the two programs that do start, the expected message is their own path, which the tool
    // logs just before it runs them.
    const Case cases[] = {
        {{QStringLiteral("a"), QStringLiteral("b")}, {}, 1, QStringLiteral("Not enough arguments: 3")},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, {}, 1,
         QStringLiteral("Not enough arguments: 5")},
        {{}, {}, 1, QStringLiteral("Not enough arguments: 1")},
        {{missing, output, folder.path()}, {}, 2, QStringLiteral("Can't open input file - ") + missing + QStringLiteral(".")},
        // A folder is no recording.
        {{folder.path(), output, folder.path()}, {}, 2,
         QStringLiteral("Can't open input file - ") + folder.path() + QStringLiteral(".")},
        {repair, succeedingProgram(), 0, succeedingProgram()},
        {repair, failingProgram(), 1, failingProgram()},
        {repair, absent, 127, QStringLiteral("Can't start FFmpeg - ") + absent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.arguments.join(QLatin1Char(' ')) + QStringLiteral(" with ") + c.ffmpeg).toStdString());
        Options options;
        // The cases without a program end before FFmpeg would be started, so they need none.
        if (!c.ffmpeg.isEmpty())
            options.withFFmpeg(c.ffmpeg);
        const ToolRun run = runTool(c.arguments, options);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
    }
}

// Real FFmpeg on 16 bytes: nothing to read, so FFmpeg fails and the tool
// passes its status on.
TEST(Cadmend, AnEmptyRecordingFailsInFFmpeg)
{
    QTemporaryDir folder;
    const QString recording = folder.filePath(QStringLiteral("rec.264"));
    const QString output = folder.filePath(QStringLiteral("out.mp4"));
    ASSERT_TRUE(IPCameraRecording::write(recording, IPCameraRecording::fileHeader()));
    const ToolRun run = runTool({recording, output, folder.path()});
    // The number is FFmpeg's to choose, so the test asks only that it is not 0.
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(run.crashed);
    // Holds whether FFmpeg left no output at all or one that cannot be read.
    EXPECT_FALSE(TalvoTestSupport::probe(output).readable);
}

} // namespace
