/*
 * Tests the small pieces from which FFmpeg command lines are put together: error texts, escaping,
 * chapter and concat files, subtitle options, colour options and filter graphs. Most cases compare
 * complete argument lists or strings, so a change in the order of options fails them even where
 * FFmpeg would accept either order. File-based cases work in a temporary folder of their own, and
 * the burn-in case runs a real ffmpeg to prove that the escaping survives its parser.
 */
#include "BuilderTestSupport.h"
#include "FFmpegTestSupport.h"

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/ColorArguments.h"
#include "TalvoKit/Arguments/FFmpegText.h"
#include "TalvoKit/Arguments/StitchingFiles.h"
#include "TalvoKit/Arguments/SubtitleArguments.h"
#include "TalvoKit/Arguments/VideoArgumentPieces.h"

#include "Spawnery/FFmpegTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BuilderTestSupport;

namespace {

// Uses EXPECT because ASSERT can only be used in functions returning void. If the file cannot be
// opened, the failure is recorded and the caller goes on with an empty text.
QString readText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The file is closed on return, so the bytes can be read by path right afterwards. A failed ASSERT
// leaves only this helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The code must be in the map, as the iterator is dereferenced without a check.
Language language(const char* code)
{
    return *Language::allLanguagesCodeMap().constFind(QString::fromLatin1(code));
}

// The é takes two bytes in UTF-8 but one in Latin-1, so a copy that skipped the conversion would
// not match this text.
const QByteArray srtText = "1\n00:00:00,000 --> 00:00:02,000\nCaf\xc3\xa9 au lait\n";

} // namespace

TEST(ArgumentBuilderFrame, ErrorTexts)
{
    // The codec name is carried by the error but does not appear in its texts, so an empty name
    // gives the same message.
    for (const char* name : {"libx264", ""}) {
        const ArgumentBuilderError error = ArgumentBuilderError::codecUnavailable(QString::fromLatin1(name));
        EXPECT_EQ(error.kind(), ArgumentBuilderError::Kind::codecUnavailable);
        EXPECT_EQ(error.name(), QString::fromLatin1(name));
        EXPECT_EQ(error.errorDescription(), "The audio or video codec required for this conversion is not available.");
        EXPECT_EQ(error.failureReason(), "Install additional components in Settings → Binaries.");
        EXPECT_FALSE(error.recoverySuggestion());
        EXPECT_FALSE(error.helpAnchor());
    }
    // With one argument there is no failure reason; the second argument supplies it.
    const ArgumentBuilderError custom = ArgumentBuilderError::custom("Failed to offset subtitles.");
    EXPECT_EQ(custom.errorDescription(), "Failed to offset subtitles.");
    EXPECT_FALSE(custom.failureReason());
    EXPECT_EQ(ArgumentBuilderError::custom("A", "B").failureReason(), "B");
}

namespace {

// Has no members, so the builder below compiles only as long as it asks nothing of its preset.
class PlainPreset final
{
};

} // namespace

TEST(ArgumentBuilderFrame, FFmpegBuilderYieldsNothingAndNamesFFmpegTask)
{
    PlainPreset preset;
    FFmpegArgumentBuilder<AudioFile, PlainPreset> builder(preset, {}, GroupCustomizations(),
                                                          QUrl::fromLocalFile("/tmp/out.m4a"));
    EXPECT_TRUE(await(builder.buildArguments()).isEmpty());
    EXPECT_EQ(builder.conversionType(), ArgumentsInitiable::ffmpegTask());
    EXPECT_EQ(builder.conversionType().typeName(), "FFmpegTask");
    // The task comes back as the base type, so the cast is what proves which class was created.
    // ASSERT stops the test before a null task would be used.
    const std::unique_ptr<Spawnery> task = builder.conversionType().create({"-version"});
    ASSERT_TRUE(dynamic_cast<FFmpegTask*>(task.get()));
    EXPECT_EQ(task->arguments(), QStringList{"-version"});
}

TEST(FFmpegTextTest, Numbers)
{
    EXPECT_EQ(FFmpegText::number(12.34, "%0.1f"), "12.3");
    EXPECT_EQ(FFmpegText::number(-1.5, "%0.2f"), "-1.50");
    // A whole number keeps one decimal, "25.0", while 29.97 gains no further digits.
    EXPECT_EQ(FFmpegText::shortestNumber(25), "25.0");
    EXPECT_EQ(FFmpegText::shortestNumber(29.97), "29.97");
}

TEST(FFmpegTextTest, MetadataAndConcatEscaping)
{
    // Equals sign, semicolon, hash, backslash and line break each get a backslash in front. In the
    // expected literal, the last escape is a backslash followed by a real line break.
    EXPECT_EQ(FFmpegText::escapedMetadataValue("a=b;c#d\\e\nf"), "a\\=b\\;c\\#d\\\\e\\\nf");
    // Inside single quotes nothing can be escaped, so the quote is closed, an escaped one is
    // written and the quote is opened again.
    EXPECT_EQ(FFmpegText::concatListLine("/a/it's.wav"), "file '/a/it'\\''s.wav'");
}

TEST(StitchingFilesTest, ChapterFileTimesAndTitles)
{
    const QString text = StitchingFiles::chapterFileText(
        "Out", {{"one", 10.5}, {"two=2", 20.0}, {"three", 5.25}});
    // Each chapter starts where the one before ended: 10.5 s gives 10500, adding 20 s gives 30500,
    // and adding 5.25 s gives 35750. Titles are escaped like other metadata, hence "two\=2".
    EXPECT_EQ(text, ";FFMETADATA1\ntitle=Out\n\n"
                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=10500\ntitle=one\n\n"
                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=10500\nEND=30500\ntitle=two\\=2\n\n"
                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=30500\nEND=35750\ntitle=three\n\n"
                    "[STREAM]\ntitle=Out");
    // Lengths are truncated to whole milliseconds.
    EXPECT_TRUE(StitchingFiles::chapterFileText("x", {{"a", 1.0009}}).contains("END=1000\n"));
}

TEST(StitchingFilesTest, ConcatListNeverHoldsALineBreak)
{
    QTemporaryDir folder;
    const QString plain = folder.filePath("it's.wav");
    // A line break is legal in a Unix file name but would split the entry in the list.
    const QString broken = folder.filePath("two\nlines.wav");
    writeBytes(plain, "a");
    writeBytes(broken, "b");
    const QString text = readText(StitchingFiles::writeConcatList({plain, broken}).toLocalFile());
    const QStringList lines = text.split(u'\n');
    // Two files give exactly two lines, which also shows that the list has no line break at its
    // end.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], FFmpegText::concatListLine(plain));
    ASSERT_TRUE(lines[1].startsWith("file '"));
    // Cuts off the six characters of "file '" and the closing quote, seven in all, leaving the
    // bare path.
    const QString linked = lines[1].mid(6, lines[1].size() - 7);
    // The awkward file is listed through a symbolic link with a harmless name, so the original is
    // neither renamed nor copied.
    EXPECT_EQ(QFile::symLinkTarget(linked), broken);
    EXPECT_EQ(readText(linked), "b");
}

TEST(SubtitleArgumentsTest, DispositionsAndLanguages)
{
    // An empty set still yields "0", which tells FFmpeg to clear the flags instead of carrying
    // over those of the source.
    EXPECT_EQ(SubtitleArguments::dispositionValue(QSet<SubtitleTrack::Disposition>{}), "0");
    EXPECT_EQ(SubtitleArguments::dispositionValue(QSet<AudioTrack::Disposition>{}), "0");
    const QString value = SubtitleArguments::dispositionValue(
        QSet<AudioTrack::Disposition>{AudioTrack::Disposition::defaultTrack, AudioTrack::Disposition::dubbed});
    // A QSet has no fixed order, so either order of the two audio flags is accepted.
    EXPECT_TRUE(value == "default+dub" || value == "dub+default") << value.toStdString();
    // For these two subtitle flags the order is pinned, although the set they come from has none.
    EXPECT_EQ(SubtitleArguments::dispositionNames(QSet<SubtitleTrack::Disposition>{
                  SubtitleTrack::Disposition::hearingImpaired, SubtitleTrack::Disposition::closedCaptions}),
              (QStringList{"hearing_impaired", "captions"}));
    EXPECT_EQ(SubtitleArguments::dispositionNames(QSet<AudioTrack::Disposition>{
                  AudioTrack::Disposition::audioDescription}),
              QStringList{"visual_impaired"});

    const Language french = language("fr");
    // The flag switches French between "fra" and "fre", but German stays "ger" even with it set,
    // so it is not a general switch between the two ISO 639-2 code sets.
    EXPECT_EQ(SubtitleArguments::languageValue(french, true), "fra");
    EXPECT_EQ(SubtitleArguments::languageValue(french, false), "fre");
    EXPECT_EQ(SubtitleArguments::languageValue(language("de"), true), "ger");
    // An unspecified language and a missing one both give no value, so callers can leave the
    // option out.
    EXPECT_FALSE(SubtitleArguments::languageValue(Language::unspecified(), false));
    EXPECT_FALSE(SubtitleArguments::languageValue(std::nullopt, false));
}

TEST(SubtitleArgumentsTest, MuxedFileAndTrackArguments)
{
    SubtitleSideFile file(QUrl::fromLocalFile("/films/Movie.en.srt"), "UTF-8");
    // Without a usable language and a track name, title and handler fall back to the file name
    // without its last suffix, and no language option is written.
    file.setLanguage(Language::unspecified());
    EXPECT_EQ(SubtitleArguments::muxedFileArguments(file, 1, "mov_text", true),
              (QStringList{"-metadata:s:s:1", "title=Movie.en", "-metadata:s:s:1", "handler=Movie.en", "-c:s:1",
                           "mov_text", "-disposition:s:1", "0"}));
    // Once language and name are set, the title takes the name and the handler takes the language
    // code.
    file.setLanguage(language("fr"));
    file.setTrackName(QStringLiteral("Français"));
    file.setDispositions({SubtitleTrack::Disposition::defaultTrack});
    EXPECT_EQ(SubtitleArguments::muxedFileArguments(file, 0, "mov_text", true),
              (QStringList{"-metadata:s:s:0", "title=Français", "-metadata:s:s:0", "handler=fra", "-metadata:s:s:0",
                           "language=fra", "-c:s:0", "mov_text", "-disposition:s:0", "default"}));
    // Entry 5 is the language value, after the title, handler and language option pairs begin;
    // clearing the flag turns "fra" into "fre".
    EXPECT_EQ(SubtitleArguments::muxedFileArguments(file, 0, "ass", false)[5], "language=fre");

    SubtitleTrack track(SubtitleTrack::Format::subrip(), 3, language("en"));
    // The options use the output position 2; the track's own index 3 does not appear in them.
    EXPECT_EQ(SubtitleArguments::trackArguments(track, 2, "copy", false),
              (QStringList{"-metadata:s:s:2", "language=eng", "-disposition:s:2", "0", "-c:s:2", "copy"}));
    track.setTrackName(QStringLiteral("SDH"));
    track.setDispositions({SubtitleTrack::Disposition::hearingImpaired});
    // A track name adds title and handler between disposition and codec, and here the handler
    // repeats the name instead of the language code.
    EXPECT_EQ(SubtitleArguments::trackArguments(track, 0, "mov_text", false),
              (QStringList{"-metadata:s:s:0", "language=eng", "-disposition:s:0", "hearing_impaired",
                           "-metadata:s:s:0", "title=SDH", "-metadata:s:s:0", "handler=SDH", "-c:s:0", "mov_text"}));
}

TEST(SubtitleArgumentsTest, StyleEntriesAndOrder)
{
    EXPECT_TRUE(SubtitleArguments::burnInStyleEntries(std::nullopt, 0, std::nullopt).isEmpty());
    // A size of 0 and a negative margin count as not set, just like missing values.
    EXPECT_TRUE(SubtitleArguments::burnInStyleEntries(0, -3, std::nullopt).isEmpty());
    // Alignment and margin form one entry, so a margin is not written without its alignment.
    EXPECT_EQ(SubtitleArguments::burnInStyleEntries(24, 10, QStringLiteral("DejaVu Sans")),
              (QStringList{"Fontsize=24", "Alignment=2,MarginV=10", "FontName=DejaVu Sans"}));

    auto stream = SubtitleSource::track(std::make_shared<SubtitleSourceTrack>(SubtitleTrack(SubtitleTrack::Format::ass(), 2)));
    auto first = SubtitleSource::file(std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile("/a.srt"), "UTF-8"));
    auto second = SubtitleSource::file(std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile("/b.srt"), "UTF-8"));
    // Side files come before embedded tracks, and files keep the order in which they were given.
    EXPECT_EQ(SubtitleArguments::orderedSubtitleSources({stream, first, second}),
              (QList<SubtitleSource>{first, second, stream}));
}

TEST(SubtitleArgumentsTest, UTF8CopyOfALatin1File)
{
    QTemporaryDir folder;
    const QString latin1 = folder.filePath("latin1.srt");
    // Writes é as the single byte E9, which is not valid UTF-8 in this position.
    writeBytes(latin1, QString::fromUtf8(srtText).toLatin1());
    const QUrl copy = SubtitleArguments::prepare(QUrl::fromLocalFile(latin1), "ISO-8859-1").url;
    EXPECT_TRUE(copy.toLocalFile().endsWith(".srt"));
    // Compared as bytes, so the copy must match the UTF-8 original exactly.
    EXPECT_EQ(readText(copy.toLocalFile()).toUtf8(), srtText);

    // Bytes that are no UTF-8 are copied unchanged when the file says UTF-8;
    // a file that its encoding cannot read goes to FFmpeg as it is, one that
    // cannot be read is left out.
    const QString utf8 = folder.filePath("utf8.srt");
    writeBytes(utf8, srtText);
    EXPECT_EQ(readText(SubtitleArguments::prepare(QUrl::fromLocalFile(utf8), "UTF-8").url.toLocalFile()).toUtf8(), srtText);
    const QString invalid = folder.filePath("invalid.srt");
    writeBytes(invalid, "\xff\xfe\xfd");
    // Returning the original address shows that no converted copy took its place.
    EXPECT_EQ(SubtitleArguments::prepare(QUrl::fromLocalFile(invalid), "Shift_JIS").url, QUrl::fromLocalFile(invalid));
    const SubtitleArguments::PreparedFile missing =
        SubtitleArguments::prepare(QUrl::fromLocalFile(folder.filePath("missing.srt")), "UTF-8");
    EXPECT_TRUE(missing.isLeftOut());
    // The problem is reported along with the file being left out, so a caller can tell why it is
    // absent.
    EXPECT_EQ(missing.problem, SubtitleFileProblem::unreadable);
}

TEST(SubtitleArgumentsTest, BurnInFilterReadsAwkwardNamesWithRealFFmpeg)
{
    QTemporaryDir folder;
    // Quote, colon, comma, semicolon, brackets and backslash all mean something in FFmpeg's filter
    // syntax, and a filter description is parsed at more than one level. Dropping any one level of
    // escaping would break this name.
    const QString path = folder.filePath("it's: a, test; [x] \\ name.srt");
    writeBytes(path, srtText);
    // The font name carries a colon and quotes as well, so the style part is put to the same test
    // as the path.
    const QString filter = FFmpegText::subtitlesFilter(
        path, SubtitleArguments::burnInStyleEntries(20, 5, QStringLiteral("Noto Sans: 'Bold'")));
    EXPECT_TRUE(filter.startsWith("subtitles='"));
    // Without styles the filter holds the path and nothing else.
    EXPECT_EQ(FFmpegText::subtitlesFilter("/tmp/a.srt", {}), "subtitles='/tmp/a.srt'");
    const QString output = folder.filePath("burned.mp4");
    // Needs an ffmpeg with the subtitles filter and libx264. The burn-in sits between two other
    // filters, so a badly escaped comma would spill into its neighbours. The generated source is
    // one second at five frames, which keeps the run short.
    const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
        "ffmpeg", {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=5:duration=1",
                   "-vf", "transpose=1," + filter + ",crop=100:100:0:0", "-c:v", "libx264", output});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // The error output is searched too, so that a message about a file that could not be opened
    // fails the test whatever the exit code.
    EXPECT_FALSE(result.standardError.contains("Unable to open"));
}

TEST(ColorArgumentsTest, ProbeColourTexts)
{
    struct Case
    {
        const char* text;
        QStringList expected;
    };
    // When the description gives a single colour name, that name fills primaries, transfer and
    // matrix alike.
    const QStringList bt709{"-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709"};
    // The description lists matrix, primaries and transfer, while the options come as primaries,
    // transfer and matrix. So "bt2020nc/bt2020/smpte2084" is not copied in the order it is read.
    const QStringList pq{"-color_primaries", "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc"};
    // The table also fixes less obvious results: "progressive" is ignored, yuvj420p becomes
    // yuv420p, ten-bit 4:2:2 becomes ten-bit 4:2:0, and a lone "pc" yields no range option
    // although a lone "tv" does.
    const Case cases[] = {
        {"yuv420p10le(tv, bt2020nc/bt2020/smpte2084)", QStringList{"-pix_fmt", "yuv420p10le", "-color_range", "tv"} + pq},
        {"yuv420p10le(tv, bt2020nc/bt2020/smpte2084, progressive)",
         QStringList{"-pix_fmt", "yuv420p10le", "-color_range", "tv"} + pq},
        {"yuv420p10le(tv, bt2020nc/bt2020/arib-std-b67, progressive)",
         QStringList{"-pix_fmt", "yuv420p10le", "-color_range", "tv", "-color_primaries", "bt2020", "-color_trc",
                     "arib-std-b67", "-colorspace", "bt2020nc"}},
        {"yuv420p(tv, bt709)", QStringList{"-pix_fmt", "yuv420p", "-color_range", "tv"} + bt709},
        {"yuv420p(tv, bt709, progressive)", QStringList{"-pix_fmt", "yuv420p", "-color_range", "tv"} + bt709},
        {"yuvj420p(pc, bt709, progressive)", QStringList{"-pix_fmt", "yuv420p", "-color_range", "pc"} + bt709},
        {"yuv420p(pc)", QStringList{"-pix_fmt", "yuv420p"}},
        {"yuv420p(tv, progressive)", QStringList{"-pix_fmt", "yuv420p", "-color_range", "tv"}},
        {"yuv420p", QStringList{"-pix_fmt", "yuv420p"}},
        {"yuv422p10le", QStringList{"-pix_fmt", "yuv420p10le"}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(ColorArguments::fromDescription(QString::fromLatin1(testCase.text)), testCase.expected)
            << testCase.text;

    // True for a 4:2:2 format and for a bare ten-bit one in capitals; false for eight-bit 4:2:0
    // and when there is no description.
    EXPECT_TRUE(ColorArguments::forcesSDR(QStringLiteral("yuv422p(tv, bt709)")));
    EXPECT_TRUE(ColorArguments::forcesSDR(QStringLiteral("YUV420P10LE")));
    EXPECT_FALSE(ColorArguments::forcesSDR(QStringLiteral("yuv420p(tv, bt709)")));
    EXPECT_FALSE(ColorArguments::forcesSDR(std::nullopt));
    EXPECT_TRUE(ColorArguments::hasAlpha("yuva420p"));
    EXPECT_FALSE(ColorArguments::hasAlpha("yuv420p"));
}

TEST(VideoArgumentPiecesTest, ReferenceMovies)
{
    QTemporaryDir folder;
    // The length is passed because the text starts with zero bytes, which would otherwise end it
    // at once. The header and padding come to 700012 bytes, with the brand "qt  " in bytes 8 to
    // 11.
    const QByteArray header = QByteArray("\0\0\0\x14", 4) + "ftypqt  " + QByteArray(700'000, '\0');
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool expected;
    };
    // Each false case breaks one condition: the suffix, the size (1100012 bytes), a file ending
    // before the brand, and a different brand. The capital ".MOV" shows that the suffix is matched
    // in either case. The literal is split after \x14 in "short.mov" and "isom.mov" because the f
    // of "ftyp" would otherwise be read as another hex digit.
    const Case cases[] = {
        {"ref.MOV", header, true},
        {"ref.mp4", header, false},
        {"large.mov", header + QByteArray(400'000, '\0'), false},
        {"short.mov", QByteArray("\0\0\0\x14" "ftyp", 8), false},
        {"isom.mov", QByteArray("\0\0\0\x14" "ftypisom", 12), false},
    };
    for (const Case& testCase : cases) {
        const QString path = folder.filePath(QString::fromLatin1(testCase.name));
        writeBytes(path, testCase.bytes);
        EXPECT_EQ(VideoArgumentPieces::isQuickTimeReferenceMovie(path), testCase.expected) << testCase.name;
    }
    // A file that cannot be read simply counts as no reference movie.
    EXPECT_FALSE(VideoArgumentPieces::isQuickTimeReferenceMovie(folder.filePath("missing.mov")));
}

TEST(VideoArgumentPiecesTest, StitchingGraphs)
{
    // The first input differs from the target, so it is scaled and labelled v1; the second already
    // fits and goes into concat directly. Each video label is followed by its audio, the order
    // that concat expects.
    EXPECT_EQ(VideoArgumentPieces::stitchingFilterGraph({{1920, 1080}, {1280, 720}}, {1280, 720}, true),
              "[0:v]scale=width=1280:height=720[v1]; [v1] [0:a:0] [1:v:0] [1:a:0] concat=n=2:v=1:a=1:unsafe=1 [v] [a]");
    EXPECT_EQ(VideoArgumentPieces::stitchingFilterGraph({{640, 360}, {640, 360}}, {640, 360}, true),
              "[0:v:0] [0:a:0] [1:v:0] [1:a:0] concat=n=2:v=1:a=1:unsafe=1 [v] [a]");
    // 640x480 has to shrink by 0.75 to fit a height of 360, giving 480x360. The missing 160
    // columns are split evenly, which is the 80 in the pad. Without audio, a=1 and the [a] output
    // disappear.
    EXPECT_EQ(VideoArgumentPieces::stitchingFilterGraph({{640, 480}, {640, 360}}, {640, 360}, false),
              "[0:v]scale=width=480:height=360, pad=640:360:80:0[v1]; [v1] [1:v:0] concat=n=2:v=1:unsafe=1 [v]");
    // One pixel off: no pad.
    EXPECT_EQ(VideoArgumentPieces::stitchingFilterGraph({{639, 360}}, {640, 360}, false),
              "[0:v]scale=width=639:height=360[v1]; [v1] concat=n=1:v=1:unsafe=1 [v]");
}

TEST(VideoArgumentPiecesTest, FilterChainsAndMovflags)
{
    // Holds both spellings of the video filter option and two sets of movflags, mixed with
    // arguments that must stay.
    QStringList arguments{"-y", "-movflags", "+faststart", "-vf", "a", "-movflags", "+frag", "-filter:v", "b", "out"};
    EXPECT_EQ(VideoArgumentPieces::extractMovflags(arguments), (QStringList{"+faststart", "+frag"}));
    // Runs on the list already shortened by the call before. Each extraction removes the option
    // together with its value, so only "-y" and "out" are left.
    EXPECT_EQ(VideoArgumentPieces::extractVideoFilters(arguments), (QStringList{"a", "b"}));
    EXPECT_EQ(arguments, (QStringList{"-y", "out"}));

    QStringList simple{"-y", "-i", "in"};
    // The filters are joined by commas into one -vf at the end of the list, so this has to run
    // before the output path is appended.
    VideoArgumentPieces::applyVideoFilterChain(simple, {"crop=1:1:0:0", "transpose=1"});
    EXPECT_EQ(simple, (QStringList{"-y", "-i", "in", "-vf", "crop=1:1:0:0,transpose=1"}));
    QStringList graph{"-filter_complex", "G [v]", "-map", "[v]"};
    // FFmpeg does not allow -vf on a stream that comes from a complex graph, so the chain is added
    // to the graph itself. It reads [v] and writes [v] again, which keeps the existing -map valid.
    VideoArgumentPieces::applyVideoFilterChain(graph, {"hflip"});
    EXPECT_EQ(graph, (QStringList{"-filter_complex", "G [v]; [v]hflip[v]", "-map", "[v]"}));
    QStringList none{"-y"};
    // An empty chain must not leave a -vf without a filter.
    VideoArgumentPieces::applyVideoFilterChain(none, {});
    EXPECT_EQ(none, QStringList{"-y"});

    // Scaling with "decrease" fits the picture inside 1280x720, the pad centres it, and setsar
    // makes the pixels square. The colour components run from 0 to 1, so (1, 0, 0) becomes
    // 0xFF0000.
    EXPECT_EQ(VideoArgumentPieces::letterBoxFilter(ResolutionScaling(1280, 720, ResolutionScaling::ScaleOptions::fixedWithLetterBox,
                                                                     ResolutionScaling::Color(1, 0, 0))),
              "scale=1280:720:force_original_aspect_ratio=decrease,pad=1280:720:(ow-iw)/2:(oh-ih)/2:0xFF0000,setsar=1");
}
