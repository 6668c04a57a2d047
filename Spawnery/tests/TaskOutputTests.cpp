/*
 * Feeds FFmpeg-style log lines to TaskOutput and checks the progress, stream facts and error
 * sentences read from them, without starting a program. Progress is stateful: input text is
 * gathered line by line until the first status line fixes the file information, and later status
 * lines are measured against it. Tests of that path therefore build a new TaskOutput for each
 * sequence, and the order of the lines is part of the input. The error, duration and failed-write
 * checks are static calls that judge one text by itself, so their tables need no object.
 */
#include "Spawnery/TaskOutput.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Feeds the lines and returns what the last one gave.
std::optional<double> feed(TaskOutput& output, const QStringList& lines)
{
    // Stays empty for an empty list. Results of earlier lines are overwritten, so a case asserts
    // only what its final line gives, while the earlier lines matter through the state they leave
    // in output.
    std::optional<double> last;
    for (const QString& line : lines)
        last = output.progress(line);
    return last;
}

// Shared by several tests: its time is 10 seconds, so the expected progress is 10 divided by the
// summed input duration.
const QString statusAt10 = QStringLiteral(
    "frame=  250 fps=120 q=28.0 size=     512kB time=00:00:10.00 bitrate= 419.4kbits/s speed=4.8x");

} // namespace

// Expected values are the time reached divided by the total duration. One input of 1:40 gives 10 /
// 100 = 0.1, and inputs of 60 and 30 seconds at 45 seconds give 45 / 90 = 0.5. The ten minutes of
// the ffmetadata input are left out, else the result would be 10 / 700. With a time of N/A, 12500
// frames at 25 fps make 500 seconds of 1000, again 0.5. A status line that comes first fixes the
// information without a duration, so a duration read later no longer counts.
TEST(TaskOutput, StatusLinesGiveTheTimeReachedOverTheTotalInputDuration)
{
    struct Case
    {
        // Printed when an expectation fails, as the rows share the same assertions.
        const char* what;
        QStringList lines;
        // Empty means that the last line must give no progress at all, which is different from a
        // progress of 0.
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"one input",
         {QStringLiteral("ffmpeg version 5.1"), QStringLiteral("Input #0, mov,mp4, from '/a/in.mov':"),
          QStringLiteral("  Duration: 00:01:40.00, start: 0.000000, bitrate: 1000 kb/s"), statusAt10},
         0.1},
        {"two inputs add up",
         {QStringLiteral("Input #0, mov, from 'a.mov':"), QStringLiteral("  Duration: 00:01:00.00, start: 0"),
          QStringLiteral("Input #1, wav, from 'b.wav':"), QStringLiteral("  Duration: 00:00:30.00, bitrate: 1411 kb/s"),
          QStringLiteral("size=    1024kB time=00:00:45.00 bitrate=186.4kbits/s")},
         0.5},
        {"a metadata input adds nothing",
         {QStringLiteral("Input #0, mov, from 'a.mov':"), QStringLiteral("  Duration: 00:01:40.00, start: 0"),
          QStringLiteral("Input #1, ffmetadata, from 'chapters.txt':"), QStringLiteral("  Duration: 00:10:00.00, start: 0"),
          statusAt10},
         0.1},
        {"a duration of N/A counts nothing",
         {QStringLiteral("Input #0, mov, from 'a.mov':"), QStringLiteral("  Duration: N/A, start: 0"), statusAt10},
         std::nullopt},
        {"a two-part duration counts nothing",
         {QStringLiteral("Input #0, mov, from 'a.mov':"), QStringLiteral("  Duration: 01:40, start: 0"), statusAt10},
         std::nullopt},
        {"a time beyond the duration is not clamped",
         {QStringLiteral("Input #0"), QStringLiteral("  Duration: 00:00:05.00"), statusAt10},
         2.0},
        {"a status line before any input text",
         {statusAt10, QStringLiteral("Input #0"), QStringLiteral("  Duration: 00:01:40.00"), statusAt10},
         std::nullopt},
        {"frames stand in for a time of N/A",
         {QStringLiteral("Input #0, mov, from 'a.mov':"), QStringLiteral("  Duration: 00:16:40.00, start: 0"),
          QStringLiteral("  Stream #0:0: Video: h264, yuv420p, 1920x1080, 25 fps, 25 tbr"),
          QStringLiteral("frame=12500 fps=300 q=28.0 size=    9000kB time=N/A bitrate=N/A")},
         0.5},
        {"a padded frame count does not read",
         {QStringLiteral("Input #0, mov, from 'a.mov':"), QStringLiteral("  Duration: 00:16:40.00, start: 0"),
          QStringLiteral("  Stream #0:0: Video: h264, yuv420p, 1920x1080, 25 fps, 25 tbr"),
          QStringLiteral("frame= 12500 fps=300 q=28.0 size=    9000kB time=N/A bitrate=N/A")},
         std::nullopt},
        {"an empty text before the first status line",
         {statusAt10},
         std::nullopt},
    };
    for (const Case& entry : cases) {
        // A new object for each row, since file information fixed by one row would otherwise
        // decide the next one.
        TaskOutput output;
        const auto progress = feed(output, entry.lines);
        // Has to be an ASSERT: it leaves the test on a mismatch, so the dereference below never
        // meets an empty progress.
        ASSERT_EQ(progress.has_value(), entry.expected.has_value()) << entry.what;
        if (entry.expected) {
            // Compared with a tolerance because the progress is a floating-point quotient.
            EXPECT_NEAR(*progress, *entry.expected, 1e-9) << entry.what;
        }
    }
}

// A stream line without a readable rate leaves fps empty but does not spoil the rest of the
// information. The row with the “(eng)” tag gives no rate, although the untagged 50 fps line
// further down reads without a tbr part as well.
TEST(TaskOutput, FrameRatesComeFromVideoStreamLinesOfTheRightForm)
{
    struct Case
    {
        QString streamLine;
        std::optional<double> fps;
    };
    const Case cases[] = {
        {QStringLiteral("  Stream #0:0(eng): Video: h264, yuv420p, 1920x1080, 25 fps"), std::nullopt},
        {QStringLiteral("  Stream #0:0: Video: h264, yuv420p, 1920x1080, 29.97 fps, 29.97 tbr"), 29.97},
        {QStringLiteral("  Stream #0:1: Audio: aac, 48000 Hz, stereo"), std::nullopt},
    };
    for (const Case& entry : cases) {
        TaskOutput output;
        // The closing status line is needed: it ends the input text and makes the file information
        // available to the checks below.
        feed(output, {QStringLiteral("Input #0"), QStringLiteral("  Duration: 00:00:10.00"), entry.streamLine, statusAt10});
        ASSERT_TRUE(output.fileInformation().has_value());
        EXPECT_EQ(output.fileInformation()->fps, entry.fps) << entry.streamLine.toStdString();
        // The duration must be 10 in each row, also where no rate was found.
        EXPECT_DOUBLE_EQ(output.fileInformation()->duration, 10);
    }
    // The highest rate wins, output streams included.
    TaskOutput output;
    // The input has 24 fps and the output 50 fps, so 50 shows that reading goes on past the
    // “Output #0” line.
    feed(output, {QStringLiteral("Input #0"), QStringLiteral("  Duration: 00:00:10.00"),
                  QStringLiteral("  Stream #0:0: Video: h264, 640x480, 24 fps"),
                  QStringLiteral("Output #0, mp4, to 'out.mp4':"),
                  QStringLiteral("  Stream #0:0: Video: h264, 640x480, 50 fps"), statusAt10});
    EXPECT_EQ(output.fileInformation()->fps, 50.0);
}

// The minus sign alone keeps this line from counting as a status line. It gives no progress and
// does not fix the file information, but its text is still collected, hence the size above zero.
TEST(TaskOutput, ANegativeTimeIsNoStatusLine)
{
    TaskOutput output;
    EXPECT_FALSE(output.progress(QStringLiteral("size=       0kB time=-00:00:00.02 bitrate=N/A")).has_value());
    EXPECT_FALSE(output.fileInformation().has_value());
    EXPECT_GT(output.extendedOutputSize(), 0);
}

TEST(TaskOutput, InputTextStopsGrowingOnceTheFileInformationIsFixed)
{
    TaskOutput output;
    feed(output, {QStringLiteral("Input #0"), QStringLiteral("  Duration: 00:00:10.00"), statusAt10});
    // Taken after the status line, when the information is already fixed, so any later growth
    // would come from the loop below.
    const qsizetype fixedSize = output.extendedOutputSize();
    // These lines are not status lines. If they were kept, a long run with a talkative encoder
    // would use more and more memory.
    for (int index = 0; index < 1000; ++index)
        output.progress(QStringLiteral("[libx264 @ 0x55d] frame I:1 Avg QP:20.00 size: 12345"));
    EXPECT_EQ(output.extendedOutputSize(), fixedSize);
}

// Matching is case-sensitive: “file not found” gives a sentence and “File Not Found” gives none.
// Where a line holds two known reasons the order of the checks decides, so “Operation not
// permitted” wins over “File too large”.
TEST(TaskOutput, KnownFailuresGiveShortSentences)
{
    struct Case
    {
        QString line;
        // Empty when the line is no known failure, as for an ordinary status line.
        std::optional<QString> message;
    };
    const Case cases[] = {
        {QStringLiteral("av_interleaved_write_frame(): No space left on device"), QStringLiteral("No free disk space.")},
        {QStringLiteral("/in.mov: Operation not permitted"), QStringLiteral("File moved or denied access.")},
        {QStringLiteral("subtitles file not found"), QStringLiteral("File moved or denied access.")},
        {QStringLiteral("/missing.mov: No such file or directory"), QStringLiteral("File moved or denied access.")},
        {QStringLiteral("out.mov: File too large"), QStringLiteral("File too large for destination volume.")},
        {QStringLiteral("Operation not permitted, File too large"), QStringLiteral("File moved or denied access.")},
        {QStringLiteral("File Not Found"), std::nullopt},
        {QStringLiteral("frame=  1 size=0kB time=00:00:00.04"), std::nullopt},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(TaskOutput::customErrorMessage(entry.line), entry.message) << entry.line.toStdString();
}

// A line that names one of the run's files with the system's reason says
// that cause in words; other lines keep the sentences of the table.
TEST(TaskOutput, AFileOfTheRunWithAKnownReasonIsSaidInWords)
{
    // The position tells the role of a path: the one after -i is read, the last one is written.
    // The same “No such file or directory” therefore blames the file itself for the input, but the
    // destination folder for the output.
    const QStringList arguments{QStringLiteral("-y"), QStringLiteral("-i"), QStringLiteral("/in/clip.mov"),
                                QStringLiteral("/gone/clip.mp4")};
    struct Case
    {
        QString line;
        std::optional<QString> message;
    };
    // “Permission denied” gives a sentence only for a file of the run; for /other.srt it gives
    // nothing, while “No such file or directory” still falls back to the general sentence.
    const Case cases[] = {
        {QStringLiteral("/gone/clip.mp4: No such file or directory"),
         QStringLiteral("File moved or denied access: the destination folder no longer exists.")},
        {QStringLiteral("/gone/clip.mp4: Permission denied"),
         QStringLiteral("File moved or denied access: writing “clip.mp4” into the destination folder was denied.")},
        {QStringLiteral("/gone/clip.mp4: Operation not permitted"),
         QStringLiteral("File moved or denied access: writing “clip.mp4” into the destination folder was denied.")},
        {QStringLiteral("/in/clip.mov: No such file or directory"),
         QStringLiteral("File moved or denied access: the file “clip.mov” no longer exists.")},
        {QStringLiteral("/in/clip.mov: Permission denied"),
         QStringLiteral("File moved or denied access: reading “clip.mov” was denied.")},
        // A file the run was not given, or a reason of another kind.
        {QStringLiteral("/other.srt: No such file or directory"), QStringLiteral("File moved or denied access.")},
        {QStringLiteral("/other.srt: Permission denied"), std::nullopt},
        {QStringLiteral("/gone/clip.mp4: No space left on device"), QStringLiteral("No free disk space.")},
        {QStringLiteral("frame=  1 size=0kB time=00:00:00.04"), std::nullopt},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(TaskOutput::customErrorMessage(entry.line, arguments), entry.message) << entry.line.toStdString();
}

// A program that cannot open a path the run reaches through what it was
// handed (a link to its own /dev/fd) says so, not that the file went: the
// file is held by this process. Other files of the run keep their words.
TEST(TaskOutput, AHandedPathThatCannotBeOpenedIsSaidAsSuch)
{
    const QStringList arguments{QStringLiteral("-i"), QStringLiteral("/tmp/private/link-1-handed/small.mov"),
                                QStringLiteral("-i"), QStringLiteral("/in/subtitles.srt"),
                                QStringLiteral("/tmp/private/Outputs/key-handed/small.mp4")};
    // Holds the first input and the output exactly as they stand in the arguments. The subtitles
    // file is left out on purpose, to show that the list and not the reason selects the wording.
    const QStringList handed{QStringLiteral("/tmp/private/link-1-handed/small.mov"),
                             QStringLiteral("/tmp/private/Outputs/key-handed/small.mp4")};
    // Builds the expected sentence from the bare file name, without its folders, and the system's
    // reason word for word.
    const auto handedText = [](const char* name, const char* reason) {
        return QStringLiteral("The program cannot open what it was handed for “%1” (%2): the file is still there, but "
                              "the program runs where it cannot reach what this process holds open.")
            .arg(QString::fromUtf8(name), QString::fromUtf8(reason));
    };
    struct Case
    {
        QString line;
        std::optional<QString> message;
    };
    // Being handed takes precedence over the input and output wording: a missing handed output is
    // not reported as a missing destination folder.
    const Case cases[] = {
        {QStringLiteral("/tmp/private/link-1-handed/small.mov: No such file or directory"),
         handedText("small.mov", "No such file or directory")},
        {QStringLiteral("/tmp/private/link-1-handed/small.mov: Permission denied"),
         handedText("small.mov", "Permission denied")},
        {QStringLiteral("/tmp/private/Outputs/key-handed/small.mp4: No such file or directory"),
         handedText("small.mp4", "No such file or directory")},
        {QStringLiteral("/in/subtitles.srt: No such file or directory"),
         QStringLiteral("File moved or denied access: the file “subtitles.srt” no longer exists.")},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(TaskOutput::customErrorMessage(entry.line, arguments, handed), entry.message)
            << entry.line.toStdString();
}

// Hours, minutes and seconds are all required: 1 * 3600 + 2 * 60 + 3.5 = 3723.5. A zero time is a
// valid 0.0, whereas two or four parts give no value.
TEST(TaskOutput, TimeTextsHaveThreeParts)
{
    EXPECT_EQ(TaskOutput::duration(QStringLiteral("01:02:03.50")), 3723.5);
    EXPECT_EQ(TaskOutput::duration(QStringLiteral("00:00:00")), 0.0);
    EXPECT_FALSE(TaskOutput::duration(QStringLiteral("01:40")).has_value());
    EXPECT_FALSE(TaskOutput::duration(QStringLiteral("1:2:3:4")).has_value());
}

// Lines FFmpeg 5 and later write when an output could not be written, some
// of them before an exit status of 0; lines that only look alike are not.
TEST(TaskOutput, FailedWritesAreToldFromOtherLines)
{
    // Rows without a system reason, such as “Error muxing a packet”, must count too. The negative
    // rows contain “writing” or “muxing” in harmless places, so those words alone must not be
    // enough.
    const struct {
        const char* line;
        bool failedWrite;
    } cases[] = {
        {"Error closing file /full/clip.mp4: No space left on device", true},
        {"Error writing trailer of /full/clip.mp3: No space left on device", true},
        {"[out#0/mp4 @ 0x55d0c0] Error writing trailer: Input/output error", true},
        {"av_interleaved_write_frame(): Input/output error", true},
        {"[out#0/matroska @ 0x5611] Error submitting a packet to the muxer: No space left on device", true},
        {"Error muxing a packet", true},
        {"[hls @ 0x55e1] Opening '/full/0/0_001.ts' for writing", false},
        {"[mp4 @ 0x55d0c0] Starting second pass: moving the moov atom to the beginning of the file", false},
        {"frame=   50 fps=0.0 q=-1.0 Lsize=     123kB time=00:00:02.00 bitrate= 503.8kbits/s speed=  10x", false},
        {"video:12kB audio:26kB subtitle:0kB other streams:0kB global headers:2kB muxing overhead: unknown", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(TaskOutput::reportsFailedWrite(QString::fromUtf8(entry.line)), entry.failedWrite) << entry.line;
}

// The time of the last status line is how much the run wrote, also before
// the input's duration is known and on a line whose time is "N/A".
TEST(TaskOutput, TheReachedTimeIsTheLastStatusLinesTime)
{
    // One object is used throughout, because the test follows how the reached time changes from
    // line to line.
    TaskOutput output;
    EXPECT_EQ(output.reachedTime(), std::nullopt);
    feed(output, {QStringLiteral("size=       1kB time=00:00:01.50 bitrate=   5.4kbits/s")});
    EXPECT_EQ(output.reachedTime(), 1.5);
    // The first line moves the time to 60 + 2.25 = 62.25 seconds. The N/A line after it must
    // neither clear that value nor replace it.
    feed(output, {QStringLiteral("frame=   75 fps=0.0 q=-1.0 Lsize=     123kB time=00:01:02.25 bitrate= 503.8kbits/s"),
                  QStringLiteral("size=N/A time=N/A bitrate=N/A")});
    EXPECT_EQ(output.reachedTime(), 62.25);
}
