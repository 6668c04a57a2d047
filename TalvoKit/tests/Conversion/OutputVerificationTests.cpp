/*
 * Feeds OutputVerification::problem whole and deliberately broken outputs and compares its answer
 * with the exact sentence expected, or with no value for an output that passes. Each test makes
 * its files in the fixture's own temporary folder with FFmpeg, vips, cjxl or hand-written bytes,
 * then damages copies by emptying, halving or trimming them. The check is a coroutine: the
 * fixture's blocking wrapper waits for its result, while the cancellation test awaits it directly
 * to see the error it ends with. The expected sentences are compared whole, so a change of wording
 * in the check has to be made here as well.
 */
#include "TalvoKit/Conversion/OutputVerification.h"
#include "TalvoKit/tests/MediaFixtures.h"
#include "TalvoKit/Values/ReadingTime.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/ScopedHook.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Returns the path it was given, so a call can stand inside a table of cases or an argument list.
// The file is closed when the function returns, so whoever reads the path next finds all the
// bytes. An existing file is truncated, which is how a good file is later made empty.
QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, just like one that holds nothing.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first half of a file: what a writer leaves when the volume fills up.
QString firstHalf(const QString& source, const QString& path)
{
    // The division rounds down: 7 bytes leave 3, so a source that is not empty always comes out
    // shorter.
    const QByteArray bytes = contents(source);
    return writeBytes(path, bytes.left(bytes.size() / 2));
}

// Runs a program of the test machine; its exit status.
int runTool(const QString& program, const QStringList& arguments)
{
    // A program that cannot be started, runs longer than two minutes or crashes gives -1, so a
    // caller that compares with 0 catches all three. The destructor of QProcess kills a program
    // that is still running.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A big-endian TIFF of 4 × 4 grey pixels in one strip, as byte-order
// swapping writers leave it.
QByteArray bigEndianTIFF()
{
    // The length is given because the signature holds a zero byte, at which a plain C string would
    // end.
    QByteArray bytes("MM\0\x2A", 4);
    const auto put16 = [&bytes](quint16 value) {
        // The array grows first and its data pointer is taken afterwards, since growing may move
        // the bytes. The value then fills the two new bytes at the end.
        bytes.resize(bytes.size() + 2);
        qToBigEndian(value, reinterpret_cast<uchar*>(bytes.data()) + bytes.size() - 2);
    };
    const auto put32 = [&bytes](quint32 value) {
        bytes.resize(bytes.size() + 4);
        qToBigEndian(value, reinterpret_cast<uchar*>(bytes.data()) + bytes.size() - 4);
    };
    // The directory starts right behind this header: 4 bytes of signature and 4 of offset make 8.
    put32(8);
    // The tags must ascend, as TIFF requires. The pixel offset 110 in tag 273 follows from the
    // layout: 8 bytes of header, 2 for the entry count, 8 entries of 12 bytes and 4 for the
    // next-directory offset. Adding or removing an entry shifts it by 12 and changes the count
    // written below.
    const struct {
        quint16 tag, type;
        quint32 value;
    } entries[] = {{256, 3, 4}, {257, 3, 4}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1}, {273, 4, 110}, {278, 3, 4}, {279, 4, 16}};
    put16(8);
    for (const auto& entry : entries) {
        put16(entry.tag);
        put16(entry.type);
        put32(1);
        // A 16-bit value sits in the first half of the 4-byte field, with padding after it.
        // Written as 32 bits, a width of 4 would become 00 00 00 04 and read as 0.
        if (entry.type == 3) {
            put16(quint16(entry.value));
            put16(0);
        } else {
            put32(entry.value);
        }
    }
    // Zero as the next-directory offset ends the chain: the file holds one image.
    put32(0);
    for (int pixel = 0; pixel < 16; ++pixel)
        bytes.append(char(pixel * 16));
    return bytes;
}

// GoogleTest builds a new fixture object for every test, so each has a folder of its own, and
// names such as clip.mp4 can recur between tests without meeting.
class OutputVerificationTests : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Only builds the path and creates nothing, so it also serves for outputs that must be
    // missing.
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // A clip of two seconds in every container under test, its moov atom last.
    QString media(const QString& name)
    {
        // FFmpeg picks the container from the extension of the name. With the moov atom at the
        // end, the first half of such a file has lost its index, which is why the halved clips
        // cannot be opened.
        QString errors;
        EXPECT_EQ(MediaFixtures::runFFmpeg({"-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f",
                                            "lavfi", "-i", "sine=duration=2", "-shortest", path(name)},
                                           &errors),
                  0)
            << errors.toStdString();
        return path(name);
    }

    // One frame of the test pattern.
    QString picture(const QString& name)
    {
        // The test pattern has no end of its own here, so the limit of one frame is what makes
        // FFmpeg finish.
        EXPECT_EQ(MediaFixtures::runFFmpeg({"-y", "-f", "lavfi", "-i", "testsrc=size=160x120", "-frames:v", "1", path(name)}),
                  0);
        return path(name);
    }

    // Blocks the test while an event loop runs the coroutine to its end. No value means that the
    // output passed.
    static std::optional<QString> problem(const QString& path, OutputVerification::Expectation expectation = {})
    {
        return QCoro::waitFor(OutputVerification::problem(path, expectation));
    }

    QTemporaryDir m_folder;
};

// Each output that a failed write leaves (none, empty, cut short, short of
// its length) is named with its problem; whole outputs pass.
TEST_F(OutputVerificationTests, BrokenOutputsAreNamedWithTheirProblem)
{
    const QString clip = media(QStringLiteral("clip.mp4"));
    const QString tone = media(QStringLiteral("tone.m4a"));
    const QString frame = picture(QStringLiteral("frame.jpg"));
    const QString document = MediaFixtures::path(QStringLiteral("document.pdf"));
    struct Case
    {
        QString path;
        std::optional<double> seconds;
        std::optional<QString> problem;
    };
    // Building the table also writes the files, so all of them exist before the first check, and
    // gone.mp3 is deliberately never made. Seconds are given only for the media cases. The
    // two-second tone passes against 2.1, so a small shortfall is tolerated, while the same clip
    // against 10 is reported as incomplete.
    const Case cases[] = {
        {clip, 2, std::nullopt},
        {tone, 2.1, std::nullopt},
        {frame, std::nullopt, std::nullopt},
        {document, std::nullopt, std::nullopt},
        {writeBytes(path(QStringLiteral("notes.txt")), "Some words.\n"), std::nullopt, std::nullopt},
        {path(QStringLiteral("gone.mp3")), 2, QStringLiteral("“gone.mp3” was not written.")},
        {writeBytes(path(QStringLiteral("empty.mp4")), {}), 2, QStringLiteral("“empty.mp4” was written empty.")},
        {writeBytes(path(QStringLiteral("empty.txt")), {}), std::nullopt, QStringLiteral("“empty.txt” was written empty.")},
        {firstHalf(clip, path(QStringLiteral("cut.mp4"))), 2, QStringLiteral("“cut.mp4” is incomplete: it cannot be opened.")},
        {firstHalf(tone, path(QStringLiteral("cut.m4a"))), 2, QStringLiteral("“cut.m4a” is incomplete: it cannot be opened.")},
        {clip, 10, QStringLiteral("“clip.mp4” is incomplete: it lasts 2.0 s of 10.0 s.")},
        {firstHalf(frame, path(QStringLiteral("cut.jpg"))), std::nullopt,
         QStringLiteral("“cut.jpg” is incomplete: it cannot be opened.")},
        {firstHalf(document, path(QStringLiteral("cut.pdf"))), std::nullopt,
         QStringLiteral("“cut.pdf” is incomplete: it cannot be opened.")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.path.toStdString());
        OutputVerification::Expectation expectation;
        expectation.seconds = entry.seconds;
        EXPECT_EQ(problem(entry.path, expectation), entry.problem);
    }
    // The problem names the output by the name the user knows.
    OutputVerification::Expectation named;
    named.name = QStringLiteral("clip - 01.mp4");
    // Reads the empty.mp4 that the table left in the folder, now reported under the given name
    // instead of its file name.
    EXPECT_EQ(problem(path(QStringLiteral("empty.mp4")), named), QStringLiteral("“clip - 01.mp4” was written empty."));
}

// A read-back whose FFmpeg never answers is stopped at its time limit and
// says so, naming the output, or is stopped at once by the check's stop
// (a cancel), which ends the check as cancelled.
TEST_F(OutputVerificationTests, AReadBackThatNeverEndsIsStoppedByItsLimitOrItsStop)
{
    const QString tone = path(QStringLiteral("tone.mp3"));
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-f", "lavfi", "-i", "sine=duration=2", tone}), 0);
    // With exec the sleep takes the place of the shell, so stopping the started process stops the
    // sleep itself and leaves no child behind.
    const QString script = writeBytes(path(QStringLiteral("stuck-ffmpeg")), "#!/bin/sh\nexec sleep 619\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
    // The expected sentence says 1 s although the base is 300 ms, so the figure in the text is not
    // the base itself. Changing the base may change that sentence.
    const ScopedHook<std::chrono::milliseconds> base(&ReadingTime::setBase, std::chrono::milliseconds(300));
    // Set only after the tone has been encoded, so that step cannot meet the program that never
    // ends.
    FFmpegTask::setCachedCustomFFmpegPath(script);
    // Runs however the test ends, also when an ASSERT returns early. Otherwise later tests in the
    // same process would be left with the stuck script. It clears the custom path and does not
    // bring back an earlier one.
    const auto restored = qScopeGuard([] { FFmpegTask::setCachedCustomFFmpegPath(std::nullopt); });
    EXPECT_EQ(problem(tone), QStringLiteral("“tone.mp3” cannot be read back: The program stuck-ffmpeg did not end within 1 s."));

    std::stop_source stopping;
    OutputVerification::Expectation stopped;
    stopped.stop = stopping.get_token();
    // Posted to the event loop instead of called here, so the check starts with a stop that has
    // not been requested yet. The lambda holds a reference, so the stop source has to outlive the
    // wait.
    QTimer::singleShot(0, [&stopping] { stopping.request_stop(); });
    const TaskOutcome<std::optional<QString>> outcome = awaitTask(OutputVerification::problem(tone, stopped), 60000);
    ASSERT_TRUE(outcome.finished);
    // A cancel surfaces as an error, not as a problem text, so it cannot be mistaken for a broken
    // output.
    EXPECT_TRUE(outcome.errorAs<Spawnery::CancellationError>());
}

// A folder output holds files, none empty, and its playlist, which plays
// as long as expected.
TEST_F(OutputVerificationTests, AFolderOutputHoldsItsPlaylistAndNoEmptyFile)
{
    const QString clip = media(QStringLiteral("clip.mp4"));
    const QString package = path(QStringLiteral("package"));
    ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/240p")));
    QString errors;
    // A keyframe at least every 12 frames at 25 frames per second, that is every 0.48 s, lets the
    // two-second clip be cut into several segments. The test needs at least two, since it empties
    // 240p_001.ts, the second one.
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-i", clip, "-c:v", "libx264", "-g", "12", "-c:a", "aac", "-f", "hls",
                                        "-hls_time", "0.5", "-hls_playlist_type", "vod", "-hls_segment_filename",
                                        package + "/240p/240p_%03d.ts", package + "/240p/240p.m3u8"},
                                       &errors),
              0)
        << errors.toStdString();
    // The entry is relative to the master playlist, so the variant is found inside the package
    // wherever that lies.
    writeBytes(package + QStringLiteral("/master.m3u8"),
               "#EXTM3U\n#EXT-X-VERSION:3\n\n#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=160x120\n240p/240p.m3u8\n");
    const auto expectation = [](std::optional<double> seconds) {
        return OutputVerification::Expectation::folder(OutputFolder::isHLSEntry, seconds);
    };

    // From here the same package is damaged step by step, so the order of the checks matters:
    // first intact, then held to a longer time, then with an empty segment, then without its
    // playlist.
    EXPECT_EQ(problem(package, expectation(2)), std::nullopt);
    EXPECT_EQ(problem(package, expectation(10)), QStringLiteral("“master.m3u8” is incomplete: it lasts 2.0 s of 10.0 s."));
    writeBytes(package + QStringLiteral("/240p/240p_001.ts"), {});
    EXPECT_EQ(problem(package, expectation(2)),
              QStringLiteral("In the folder “package”: “240p_001.ts” was written empty."));
    // Takes the empty segment out of the way, so the next check cannot answer with its message
    // instead of the one about the playlist.
    QFile::remove(package + QStringLiteral("/240p/240p_001.ts"));
    QFile::remove(package + QStringLiteral("/master.m3u8"));
    EXPECT_EQ(problem(package, expectation(2)),
              QStringLiteral("The folder “package” lacks its playlist “master.m3u8”."));

    // Frames have no playlist; an empty folder is no output.
    const QString frames = path(QStringLiteral("frames"));
    ASSERT_TRUE(QDir().mkpath(frames));
    // Two seconds are passed here too, yet a single JPEG satisfies this expectation below.
    const auto framesExpectation = OutputVerification::Expectation::folder(OutputFolder::isFrameImage, 2);
    EXPECT_EQ(framesExpectation.playlist, std::nullopt);
    EXPECT_EQ(problem(frames, framesExpectation), QStringLiteral("The folder “frames” was written empty."));
    // The picture is made beside the folder and copied in, so the folder holds exactly one file.
    QFile::copy(picture(QStringLiteral("frame.jpg")), frames + QStringLiteral("/00001.jpg"));
    EXPECT_EQ(problem(frames, framesExpectation), std::nullopt);
    EXPECT_EQ(problem(path(QStringLiteral("missing")), framesExpectation),
              QStringLiteral("The folder “missing” was not written."));
}

} // namespace

// Every picture kind is read back by its structure: each whole output of
// vips, FFmpeg and cjxl passes, and the same file cut to half fails, as does
// a GIF cut right after a byte that looks like its trailer. A JPEG XL
// picture as a bare codestream (still or animated) fails even when it lacks
// only its last few bytes.
TEST_F(OutputVerificationTests, PicturesAreReadBackByTheirStructure)
{
    const QString source = picture(QStringLiteral("source.png"));
    const QString gif = path(QStringLiteral("animated.gif"));
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1", gif}), 0);
    const QString bmp = path(QStringLiteral("picture.bmp"));
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-i", source, bmp}), 0);
    const QString container = path(QStringLiteral("container.jxl"));
    ASSERT_EQ(runTool(QStringLiteral("cjxl"), {QStringLiteral("--container=1"), source, container}), 0);
    const QString bigEndian = writeBytes(path(QStringLiteral("big-endian.tif")), bigEndianTIFF());
    // The hand-built TIFF is first opened by vips, so a mistake in its bytes fails here and not as
    // a wrong verdict of the check.
    ASSERT_EQ(runTool(QStringLiteral("vipsheader"), {bigEndian}), 0);
    const QString stillCodestream = path(QStringLiteral("codestream.jxl"));
    ASSERT_EQ(runTool(QStringLiteral("vips"), {QStringLiteral("copy"), source, stillCodestream}), 0);
    const QString encodedCodestream = path(QStringLiteral("encoded.jxl"));
    ASSERT_EQ(runTool(QStringLiteral("cjxl"), {source, encodedCodestream}), 0);
    // An animated PNG of 5 frames (0.5 s at 10 per second) gives cjxl an animation to encode.
    const QString frames = path(QStringLiteral("frames.apng"));
    ASSERT_EQ(MediaFixtures::runFFmpeg({"-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=0.5", "-f",
                                        "apng", frames}),
              0);
    const QString animatedCodestream = path(QStringLiteral("animated.jxl"));
    ASSERT_EQ(runTool(QStringLiteral("cjxl"), {frames, animatedCodestream}), 0);
    const QStringList codestreams{stillCodestream, encodedCodestream, animatedCodestream};
    // FF 0A opens a bare JPEG XL codestream. If a tool wrapped its output in a container, the
    // cases below would no longer cover the bare kind, so the test stops here.
    for (const QString& codestream : codestreams)
        ASSERT_TRUE(contents(codestream).startsWith("\xFF\x0A")) << codestream.toStdString();
    QStringList outputs{gif, bmp, container, bigEndian};
    outputs.append(codestreams);
    // The brackets carry save options for vips and are not part of the file name.
    for (const QString& name : {QStringLiteral("picture.avif"), QStringLiteral("picture.heic"),
                                QStringLiteral("picture.tif"), QStringLiteral("bigtiff.tif[bigtiff]"),
                                QStringLiteral("tiled.tiff[tile,tile-width=64,tile-height=64]"),
                                QStringLiteral("picture.jp2"), QStringLiteral("codestream.j2k")}) {
        ASSERT_EQ(runTool(QStringLiteral("vips"), {QStringLiteral("copy"), source, path(name)}), 0) << name.toStdString();
        // Keeps what stands before the bracket: bigtiff.tif[bigtiff] becomes bigtiff.tif, and a
        // name without options stays whole.
        outputs.append(path(name.section(u'[', 0, 0)));
    }
    for (const QString& output : outputs) {
        SCOPED_TRACE(output.toStdString());
        EXPECT_EQ(problem(output), std::nullopt);
        // The prefix goes in front so that the extension stays the same and the copy differs from
        // the whole file only in name and length.
        const QString cut = path(QStringLiteral("cut-") + QFileInfo(output).fileName());
        EXPECT_EQ(problem(firstHalf(output, cut)),
                  QStringLiteral("“%1” is incomplete: it cannot be opened.").arg(QFileInfo(cut).fileName()));
    }

    const QByteArray animation = contents(gif);
    // A GIF ends with the byte 0x3B, the semicolon, which also turns up by chance in compressed
    // data. The search starts a quarter into the file, and the two assertions rule out that none
    // was found (-1) or that it is the real trailer, the last byte. A match at 2310 keeps 2311
    // bytes, so the cut file ends just as a whole one would.
    const qsizetype semicolon = animation.indexOf(';', animation.size() / 4);
    ASSERT_GT(semicolon, 0);
    ASSERT_LT(semicolon, animation.size() - 1);
    EXPECT_EQ(problem(writeBytes(path(QStringLiteral("cut-at-semicolon.gif")), animation.left(semicolon + 1))),
              QStringLiteral("“cut-at-semicolon.gif” is incomplete: it cannot be opened."));

    for (const QString& codestream : codestreams) {
        // A file of 1000 bytes is cut to 999 and 997. So little is missing that the start and
        // nearly all the data are intact, and only the end of the codestream can give the cut
        // away.
        for (const int missing : {1, 3}) {
            const QString cut = path(QStringLiteral("short-%1-").arg(missing) + QFileInfo(codestream).fileName());
            writeBytes(cut, contents(codestream).chopped(missing));
            EXPECT_EQ(problem(cut), QStringLiteral("“%1” is incomplete: it cannot be opened.").arg(QFileInfo(cut).fileName()));
        }
    }
}
