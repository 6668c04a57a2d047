/*
 * Feeds FFmpeg's probe text to the parser and checks the duration, start, streams, chapters,
 * rotation and names it reads. Most tests join hand-written lines, whose order matters: streams
 * count only once a duration line has been seen, and metadata lines are read in the light of the
 * stream or chapter before them. The last test generates media with FFmpeg and parses its real
 * output, which ties the hand-written lines to what the tool prints.
 */
#include "TalvoKit/Recognition/ProbeOutputParser.h"

#include "RecognitionTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RecognitionTesting;
using ProbeOutputParser::StreamKind;

namespace {

// The joined text has no newline after its last line, so the parser also has to take a line that
// ends with the text.
ProbeOutputParser::Result parse(const QStringList& lines, qint64 fileSize = 0)
{
    return ProbeOutputParser::parse(lines.join(QLatin1Char('\n')), fileSize);
}

const QString audioLine = QStringLiteral("  Stream #0:1(eng): Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s");
const QString videoLine = QStringLiteral("  Stream #0:0: Video: h264 (High), yuv420p, 640x480, 25 fps, 25 tbr");

// Rotates the first track of an MP4 file a quarter turn by writing the
// display matrix of its track header.
bool rotateFirstTrack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // The index is that of the box's type, not of its size field. The byte after the four letters
    // is the version; version 1 has wider time fields, which would move the matrix, so only
    // version 0 is accepted.
    const qsizetype header = bytes.indexOf("tkhd");
    if (header < 0 || bytes.at(header + 4) != 0)
        return false;
    // Fixed-point values: 0x10000 is 1.0, 0xFFFF0000 is -1.0, and the last entry is 1.0 with 30
    // fraction bits. The first two rows swap the axes, which makes the quarter turn.
    const quint32 matrix[9] = {0, 0x10000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000};
    QByteArray encoded;
    for (const quint32 value : matrix) {
        // Boxes store numbers high byte first, so 0x10000 becomes 00 01 00 00 on any machine.
        for (int shift = 24; shift >= 0; shift -= 8)
            encoded.append(char((value >> shift) & 0xFF));
    }
    // In version 0 the matrix starts 44 bytes after the start of the type and takes 9 * 4 = 36
    // bytes. Replacing the same number of bytes keeps every later offset in the file valid.
    bytes.replace(header + 44, 36, encoded);
    // Reading left the position at the end, where a write would append a second copy.
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

} // namespace

TEST(ProbeOutputParser, DurationLine)
{
    struct Case
    {
        QString line;
        qint64 fileSize;
        double seconds;
        std::optional<double> start;
    };
    // Without a duration the length comes from the file size at 16000 bytes a second: 1600000
    // gives 100 and 15999 gives 0, with no fraction kept. The start on such a line is dropped.
    // "01:30" lacks the hours and gives 0 seconds, yet its start is still read. Hours may pass two
    // digits: 100 * 3600 = 360000.
    const Case cases[] = {
        {QStringLiteral("  Duration: 00:01:30.50, start: 0.023220, bitrate: 128 kb/s"), 0, 90.5, 0.02322},
        {QStringLiteral("  Duration: N/A, start: 0.023220, bitrate: N/A"), 1600000, 100, std::nullopt},
        {QStringLiteral("  Duration: N/A"), 15999, 0, std::nullopt},
        {QStringLiteral("  Duration: 100:00:00.00, start: 0.000000"), 0, 360000, 0},
        {QStringLiteral("  Duration: 01:30, start: 2"), 0, 0, 2},
        {QStringLiteral("  Duration: 00:00:02.00, bitrate: 31 kb/s"), 0, 2, std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.line.toStdString());
        const auto result = parse({QStringLiteral("Input #0, mov, from 'x':"), item.line}, item.fileSize);
        EXPECT_DOUBLE_EQ(result.seconds, item.seconds);
        EXPECT_EQ(result.start, item.start);
    }
    // A whole number keeps one decimal, and other values carry no trailing zeros.
    EXPECT_EQ(ProbeOutputParser::logNumber(90.5), QStringLiteral("90.5"));
    EXPECT_EQ(ProbeOutputParser::logNumber(100), QStringLiteral("100.0"));
    EXPECT_EQ(ProbeOutputParser::logNumber(0.02322), QStringLiteral("0.02322"));
}

TEST(ProbeOutputParser, StreamsCountOnlyAfterTheFirstDurationLine)
{
    const auto result = parse({videoLine, QStringLiteral("  Duration: 00:00:10.00, start: 0.000000"), audioLine,
                               QStringLiteral("  Duration: 00:05:00.00"), QStringLiteral("  Stream #0:2"),
                               QStringLiteral("  Stream #0:3: Subtitle: subrip"),
                               QStringLiteral("  Stream #0:4: Data: none")});
    // The first duration wins, so 00:05:00 is ignored. Of the stream lines, the video comes too
    // early, #0:2 names no kind and the data stream is not a kept kind, which leaves audio and
    // subtitle.
    EXPECT_DOUBLE_EQ(result.seconds, 10);
    ASSERT_EQ(result.streams.size(), 2);
    EXPECT_EQ(result.streams.at(0).kind, StreamKind::audio);
    EXPECT_EQ(result.streams.at(0).line, audioLine.trimmed());
    EXPECT_EQ(result.streams.at(1).kind, StreamKind::subtitle);

    EXPECT_TRUE(parse({videoLine, audioLine}).streams.isEmpty());
}

TEST(ProbeOutputParser, ChaptersAndTheirTitles)
{
    const auto result = parse({
        QStringLiteral("  Metadata:"),
        QStringLiteral("    title           : The file's own title"),
        QStringLiteral("  Duration: 00:00:10.00, start: 0.000000"),
        QStringLiteral("  Chapters:"),
        QStringLiteral("    Chapter #0:0: start 0.000000, end 2.500000"),
        QStringLiteral("      Metadata:"),
        QStringLiteral("        title           : Opening: part one"),
        QStringLiteral("    Chapter #0:1: start 2.500000, end 5.000000"),
        QStringLiteral("    Chapter #0:2: start 5.000000, end 1.2.3"),
        QStringLiteral("    Chapter #0:3: start 5.000000, end 10.000000"),
        videoLine,
        QStringLiteral("    Metadata:"),
        QStringLiteral("      title           : Given by a stream"),
        QStringLiteral("    Chapter #0:4: start 10.000000, end 12.000000"),
    });
    // Chapter #0:2 is dropped because "1.2.3" is not a number, so index 2 is #0:3 and index 3 is
    // #0:4. The stream line between them does not end the reading of chapters.
    ASSERT_EQ(result.chapters.size(), 4);
    EXPECT_DOUBLE_EQ(result.chapters.at(0).start, 0);
    EXPECT_DOUBLE_EQ(result.chapters.at(0).duration, 2.5);
    // Only the first colon separates key and value; the one inside the title stays.
    EXPECT_EQ(result.chapters.at(0).title, QStringLiteral("Opening: part one"));
    EXPECT_EQ(result.chapters.at(1).title, std::nullopt);
    EXPECT_DOUBLE_EQ(result.chapters.at(2).start, 5);
    // Chapter #0:3 has no title of its own when the stream's block arrives, so it takes that one.
    // The file's own title comes before any chapter and goes to none.
    EXPECT_EQ(result.chapters.at(2).title, QStringLiteral("Given by a stream"));
    EXPECT_DOUBLE_EQ(result.chapters.at(3).duration, 2);
    EXPECT_EQ(result.chapters.at(3).title, std::nullopt);
}

TEST(ProbeOutputParser, QuarterTurnRotations)
{
    struct Case
    {
        QString line;
        bool rotated;
    };
    // Both spellings of the matrix line count, with either sign of 90. The rotate tag is matched
    // as written and not reduced to a full turn: 270 counts, -270 does not.
    const Case cases[] = {
        {QStringLiteral("      displaymatrix: rotation of -90.00 degrees"), true},
        {QStringLiteral("      rotate          : 90"), true},
        {QStringLiteral("      rotate          : 270"), true},
        {QStringLiteral("      Display Matrix: rotation of 90.00 degrees"), true},
        {QStringLiteral("      displaymatrix: rotation of 180.00 degrees"), false},
        {QStringLiteral("      rotate          : -270"), false},
        {QStringLiteral("      rotate          : 180"), false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.line.toStdString());
        EXPECT_EQ(parse({QStringLiteral("  Duration: 00:00:01.00"), videoLine, item.line}).rotated, item.rotated);
    }
}

TEST(ProbeOutputParser, StreamNamesFromMetadataBlocks)
{
    const auto result = parse({
        QStringLiteral("  Duration: 00:00:10.00, start: 0.000000"),
        audioLine,
        QStringLiteral("    Metadata:"),
        QStringLiteral("      handler_name    : SoundHandler"),
        QStringLiteral("      name            :  Commentary "),
        QStringLiteral("      rotate          : 90"),
        QStringLiteral("  Stream #0:2(eng): Audio: ac3, 48000 Hz, 5.1(side), fltp, 384 kb/s"),
        QStringLiteral("    Metadata:"),
        QStringLiteral("      title           : Surround"),
        QStringLiteral("  Stream #0:3(eng): Subtitle: mov_text (tx3g / 0x67337874)"),
        QStringLiteral("    Metadata:"),
        QStringLiteral("      name            : Forced"),
        QStringLiteral("  Stream #0:4(fre): Subtitle: subrip"),
        QStringLiteral("    Metadata:"),
        QStringLiteral("      name            : Last"),
    });
    ASSERT_EQ(result.streams.size(), 4);
    // The handler_name line before it is not taken for a name, and the spaces around the value are
    // trimmed.
    EXPECT_EQ(result.streams.at(0).name, QStringLiteral("Commentary"));
    EXPECT_FALSE(result.rotated) << "the lines of a name's block are not examined";
    // A title names a stream as well (Matroska's tracks have no "name").
    EXPECT_EQ(result.streams.at(1).name, QStringLiteral("Surround"));
    EXPECT_EQ(result.streams.at(2).name, QStringLiteral("Forced"));
    // This block ends with the text, so a name must be kept even when no further stream line
    // follows.
    EXPECT_EQ(result.streams.at(3).name, QStringLiteral("Last"));

    // A stream that is not kept leaves its block to the ordinary reading.
    const auto filtered = ProbeOutputParser::parse(
        QStringList{QStringLiteral("  Duration: 00:00:10.00"), audioLine, QStringLiteral("    Metadata:"),
                    QStringLiteral("      name            : Commentary"), QStringLiteral("      rotate          : 90"),
                    QStringLiteral("")}
            .join(QLatin1Char('\n')),
        0, [](StreamKind, const QString&, double) { return false; });
    // The filter refuses the stream, so its block belongs to no one and the same rotate line that
    // was skipped above now counts.
    EXPECT_TRUE(filtered.streams.isEmpty());
    EXPECT_TRUE(filtered.rotated);
}

TEST(ProbeOutputParser, JunkEmptyAndTruncatedOutput)
{
    for (const QString& text : {QString(), QStringLiteral("\n\n\n"), QStringLiteral("\xff garbage \x01 Stream #0:0"),
                                QStringLiteral("/x/y: No such file or directory"),
                                QStringLiteral("  Duration: 00:0"), QStringLiteral("  Duration: "),
                                QStringLiteral("  Duration: 00:00:01.00\n  Stream #0:0: Vid"),
                                QStringLiteral("  Duration: 00:00:01.00\n  Stream #0:0: Audio: aac\n    Metadata:")}) {
        const auto result = ProbeOutputParser::parse(text, 0);
        EXPECT_TRUE(result.chapters.isEmpty());
        // A loose bound: what matters is that broken text is survived. Only the last two texts
        // have a stream line after a complete duration, one each.
        EXPECT_LE(result.streams.size(), 1);
    }
}

// 100 MB of output, in short lines and in one line, reads to its end.
TEST(ProbeOutputParser, HugeOutputIsReadToItsEnd)
{
    const QString head = QStringLiteral("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'clip.mov':\n"
                                        "  Duration: 00:01:40.00, start: 0.000000, bitrate: 800 kb/s\n");
    // The leading newline ends the one-line filler, so that the stream starts a line of its own.
    const QString tail = QStringLiteral("\n  Stream #0:0(und): Audio: aac (LC), 48000 Hz, stereo, fltp, 128 kb/s\n");
    // Counted in characters; a QString stores two bytes for each, so one filler takes about 200
    // MB, and both exist while the loop runs.
    const qsizetype size = 100 * 1000 * 1000;
    const QString noise = QStringLiteral("[mov,mp4 @ 0x55d0] stream 1, offset 0x30: partial file\n");
    for (const QString& filler : {noise.repeated(size / noise.size()), QString(size, u'x')}) {
        const auto result = ProbeOutputParser::parse(head + filler + tail, 1000);
        // 00:01:40 is 100 seconds. The size of 1000 bytes would give 0, so the value can only come
        // from the duration line, while the stream below proves that the text after the filler was
        // reached.
        EXPECT_DOUBLE_EQ(result.seconds, 100.0);
        ASSERT_EQ(result.streams.size(), 1);
        EXPECT_EQ(result.streams[0].kind, ProbeOutputParser::StreamKind::audio);
    }
}

TEST(ProbeOutputParser, RealProbeOutputOfGeneratedFiles)
{
    QTemporaryDir folder;
    const QString mp4 = folder.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=10:duration=2"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2"),
                           QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                           QStringLiteral("aac"), QStringLiteral("-shortest")},
                          mp4));
    auto result = ProbeOutputParser::parse(probeText(mp4), 0);
    // Encoded audio comes in whole frames, so the length may miss 2 seconds slightly.
    EXPECT_NEAR(result.seconds, 2, 0.1);
    EXPECT_EQ(result.start, 0);
    EXPECT_FALSE(result.rotated);
    ASSERT_EQ(result.streams.size(), 2);
    EXPECT_EQ(result.streams.at(0).kind, StreamKind::video);
    EXPECT_EQ(result.streams.at(1).kind, StreamKind::audio);
    EXPECT_EQ(result.streams.at(1).name, std::nullopt);

    // The video is the first stream, so the first track header in the file is the one to turn.
    ASSERT_TRUE(rotateFirstTrack(mp4));
    result = ProbeOutputParser::parse(probeText(mp4), 0);
    EXPECT_TRUE(result.rotated);
    // Both streams are still listed, so the edit left the file readable.
    EXPECT_EQ(result.streams.size(), 2);

    const QString metadata = folder.filePath(QStringLiteral("chapters.txt"));
    // Times are in thousandths of a second, so START=1000 and END=2000 become start 1 and duration
    // 1. The title above the first [CHAPTER] belongs to the whole file and must not show up as a
    // chapter's.
    ASSERT_TRUE(writeFile(metadata, ";FFMETADATA1\ntitle=Whole\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\n"
                                    "title=First part\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\n"
                                    "title=Second part\n"));
    const QString mkv = folder.filePath(QStringLiteral("chapters.mkv"));
    // The sine is input 0 and the metadata file input 1, which is what both map options refer to;
    // swapping the inputs would break them.
    ASSERT_TRUE(makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=duration=2"), QStringLiteral("-i"), metadata,
                           QStringLiteral("-map_metadata"), QStringLiteral("1"), QStringLiteral("-map_chapters"),
                           QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("flac")},
                          mkv));
    result = ProbeOutputParser::parse(probeText(mkv), 0);
    ASSERT_EQ(result.chapters.size(), 2);
    EXPECT_EQ(result.chapters.at(0).title, QStringLiteral("First part"));
    EXPECT_DOUBLE_EQ(result.chapters.at(1).start, 1);
    EXPECT_DOUBLE_EQ(result.chapters.at(1).duration, 1);
    EXPECT_EQ(result.chapters.at(1).title, QStringLiteral("Second part"));
}
