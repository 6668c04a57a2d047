/*
 * Pins the FFmpeg command lines token for token at two levels. The first test sends presets and
 * in-memory files through the asynchronous builder, with temporary names and fonts replaced by
 * placeholders before comparing. The tests after it skip presets and files: they fill a plain
 * inputs struct by hand and call static functions of VideoCommandLine, first for whole lines, then
 * for errors, subtitle streams and filters. The last test returns to the builder to check that it
 * refuses certain subtitle files. The tests are tables of cases run in a loop, and objects that a
 * case changes are made afresh for it.
 */
#include "BuilderTestSupport.h"

#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace BuilderTestSupport;

namespace {

using Builder = VideoFilesArgumentBuilder<VideoFile, VideoPreset>;

VideoTrack videoTrack(qint64 width, qint64 height, double fps = 25, bool interlaced = false)
{
    VideoTrack::Values values;
    values.format = QStringLiteral("h264");
    values.framesPerSecond = fps;
    values.resolution = Resolution(width, height);
    // This text says progressive even for an interlaced track. The yadif filter expected for such
    // tracks therefore hangs on isInterlaced, not on this string.
    values.colorspace = QStringLiteral("yuv420p(tv, bt709, progressive)");
    values.bitrate = 2000;
    values.isInterlaced = interlaced;
    return VideoTrack(values);
}

// Wraps a single video track with the given audio and subtitles. The path is just a name that
// turns up in the expected line; no such media file has to exist on disk.
std::shared_ptr<VideoFile> videoFile(
    const QString& path, VideoTrack video, QList<AudioTrack> audio, QList<SubtitleTrack> subtitles = {})
{
    return std::make_shared<VideoFile>(QUrl::fromLocalFile(path), QList<VideoTrack> {std::move(video)},
        std::move(audio), std::move(subtitles), 10, QList<AudioFile::Chapter> {}, std::nullopt, false);
}

void addSubtitleFile(VideoFile& file, const QString& path, const QString& encoding = QStringLiteral("UTF-8"))
{
    // setSubtitles() takes the complete list, so the present entries are read first and the side
    // file is appended. Passing just the new entry would lose the embedded streams.
    file.setSubtitles(file.subtitles()
        + QList<SubtitleSource> {
            SubtitleSource::file(std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile(path), encoding))});
}

// The list with what differs from one build or machine to the next
// replaced: the fresh temporary names the build made, the installed font
// that burned-in subtitles get.
QStringList comparable(QStringList arguments)
{
    // Matches upper-case hexadecimal groups of 8-4-4-4-12 digits. An id in lower case would stay
    // in the argument and make the comparison fail.
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    // Runs up to the closing quote of force_style, which stays in place: FontName=Arial' becomes
    // FontName=<font>'.
    static const QRegularExpression font(QStringLiteral("FontName=[^']*"));
    const QString folder = TemporaryDirectoryManager::temporaryDirectoryPath();
    for (QString& argument : arguments) {
        // The folder goes first, while its path is still literal. Were the ids replaced before it,
        // a folder path that itself held an id would no longer match. A subtitle copy ends up as
        // <folder>/<temporary>.srt.
        argument.replace(folder, QStringLiteral("<folder>"));
        argument.replace(uuid, QStringLiteral("<temporary>"));
        argument.replace(font, QStringLiteral("FontName=<font>"));
    }
    return arguments;
}

// Writes a list as a C++ brace initialiser, so that the actual line from a failure message can be
// copied into the table. An empty list gives {}.
QString pastable(const QStringList& list)
{
    QStringList quoted;
    // Backslashes are doubled before quotes are escaped. The item a"b becomes a\"b; in the reverse
    // order the backslash just added would be doubled too, and the quote would end the literal
    // early.
    for (const QString& item : list)
        quoted << u'"' + QString(item).replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""))
                + u'"';
    return u'{' + quoted.join(QStringLiteral(", ")) + u'}';
}

} // namespace

// Whole command lines of the builder for in-memory files (only the side
// subtitle file is a real one), token for token.
TEST(VideoCommandLine, WholeLinesOfTheBuilder)
{
    // Removes its directory when it goes out of scope. It has to live until the loop at the end
    // has run, because the cases add the subtitle file from within their functions.
    QTemporaryDir folder;
    // The base name shows in the output: the muxed case expects title=side and handler=side.
    const QString srt = folder.filePath("side.srt");
    {
        // The inner scope closes the file, and so flushes it, before a builder reads it.
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    }
    // Presets and files are held as functions that make them. A unique_ptr member could not be
    // copied into the QList from its initialiser list, and files are changed while a case is set
    // up.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<VideoPreset>()> preset;
        std::function<QList<std::shared_ptr<VideoFile>>()> files;
        std::function<void(GroupCustomizations&)> customize;
        QStringList expected;
    };
    const auto mp4
        = [] { return std::unique_ptr<VideoPreset>(std::make_unique<MP4Preset>("com.halvard.test", "Test")); };
    const auto mkv
        = [] { return std::unique_ptr<VideoPreset>(std::make_unique<MKVPreset>("com.halvard.test", "Test")); };
    // The baseline: stream 0 is video and stream 1 is audio, hence -map 0:0 and -map 0:1. Nothing
    // here asks for a change, so the MP4 and MKV presets copy both streams.
    const auto plain = [] { return QList {videoFile("/in/a.mp4", videoTrack(640, 360), {audioTrack(1)})}; };
    const auto nothing = [](GroupCustomizations&) {};
    // The destination is /out/o.mp4 in each case, also for Matroska, where -f matroska is still
    // expected: the muxer follows the preset, not the extension. The +faststart flag is expected
    // on the MP4 lines that encode with libx264, not on those that copy the video.
    const QList<Case> cases {
        {"plain", mp4, plain, nothing,
            {"-y", "-i", "/in/a.mp4", "-map", "0:0", "-map", "0:1", "-map_chapters", "0", "-threads", "0", "-c:v",
                "copy", "-c:a:0", "copy", "-disposition:a:0", "0", "-sn", "-f", "mp4", "-max_muxing_queue_size",
                "40000", "-movflags", "+use_metadata_tags", "-map_metadata", "0", "-metadata",
                "major_brand=", "-metadata", "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"}},
        {"muxed subtitles and a side audio file", mkv,
            [&] {
                // Subtitle indexes 2 and 3 continue after video 0 and audio 1 and come back as
                // -map 0:2 and -map 0:3. SubRip is copied into Matroska, while movText is
                // converted to ass.
                auto file = videoFile("/in/a.mkv", videoTrack(640, 360), {audioTrack(1)},
                    {SubtitleTrack(SubtitleTrack::Format::subrip(), 2),
                        SubtitleTrack(SubtitleTrack::Format::movText(), 3)});
                // The side file is input 1 and its track has index 0 within that file, which gives
                // -map 1:0. As with subtitles, the setter takes the whole list, so the existing
                // source is kept by adding to it.
                file->setAudioSources(file->audioSources()
                    + QList<AudioFile::AudioSource> {AudioFile::AudioSource::file(
                        std::make_shared<AudioSideFile>(audioTrack(0, "mp3"), 11, QUrl::fromLocalFile("/in/a.mp3")))});
                // Appended last here, yet expected as output stream s:0, ahead of the two embedded
                // ones, which become s:1 and s:2. The codec, title and disposition options depend
                // on that numbering. The input is a temporary .srt, not side.srt itself.
                addSubtitleFile(*file, srt);
                return QList {file};
            },
            nothing,
            {"-y", "-i", "/in/a.mkv", "-i", "/in/a.mp3", "-sub_charenc", "UTF-8", "-i", "<folder>/<temporary>.srt",
                "-map", "0:0", "-map", "0:1", "-map", "1:0", "-map", "2", "-map", "-0:s", "-map", "0:2", "-map", "0:3",
                "-shortest", "-map_chapters", "0", "-threads", "0", "-c:v", "copy", "-c:a:0", "copy",
                "-disposition:a:0", "0", "-c:a:1", "copy", "-disposition:a:1", "0", "-metadata:s:s:0", "title=side",
                "-metadata:s:s:0", "handler=side", "-c:s:0", "ass", "-disposition:s:0", "0", "-disposition:s:1", "0",
                "-c:s:1", "copy", "-disposition:s:2", "0", "-c:s:2", "ass", "-f", "matroska", "-max_muxing_queue_size",
                "40000", "-movflags", "+use_metadata_tags", "-map_metadata", "0", "-metadata",
                "major_brand=", "-metadata", "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"}},
        {"burned side subtitle file",
            [] {
                // Burning in forces an encode: the same 640x360 video that the plain case copies
                // now gets libx264. The text goes into the -vf chain, so the file is no -i input
                // and -sn leaves out subtitle streams.
                auto preset = std::make_unique<MP4Preset>("com.halvard.test", "Test");
                preset->setBurnSubtitlesIntoVideo(true);
                return std::unique_ptr<VideoPreset>(std::move(preset));
            },
            [&] {
                auto file = videoFile("/in/a.mp4", videoTrack(640, 360), {audioTrack(1)});
                addSubtitleFile(*file, srt);
                return QList {file};
            },
            nothing,
            {"-y", "-i", "/in/a.mp4", "-map", "0:0", "-map", "0:1", "-map_chapters", "0", "-s", "640x360", "-aspect",
                "640:360", "-threads", "0", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "25", "-level", "52",
                "-profile:v", "high", "-c:a:0", "copy", "-disposition:a:0", "0", "-sn", "-vf",
                "subtitles='<folder>/<temporary>.srt':force_style='FontName=<font>'", "-f", "mp4",
                "-max_muxing_queue_size", "40000", "-movflags", "+faststart+use_metadata_tags", "-map_metadata", "0",
                "-metadata", "major_brand=", "-metadata", "minor_version=", "-metadata",
                "compatible_brands=", "/out/o.mp4"}},
        {"picture subtitle overlay with a crop",
            [] {
                // The same switch as in the previous case, but a picture format cannot go through
                // the subtitles filter. An overlay graph is expected instead, and its [v] output
                // replaces -map 0:0.
                auto preset = std::make_unique<MP4Preset>("com.halvard.test", "Test");
                preset->setBurnSubtitlesIntoVideo(true);
                return std::unique_ptr<VideoPreset>(std::move(preset));
            },
            [] {
                // The track has file index 2, but the graph says 0:s:0, which counts among the
                // subtitle streams alone.
                auto file = videoFile("/in/a.mkv", videoTrack(640, 360), {audioTrack(1)},
                    {SubtitleTrack(SubtitleTrack::Format::pgsSub(), 2)});
                // The crop comes after the overlay in the graph, so the picture is laid over the
                // full frame first. The filter takes the size before the position: Crop(0, 0, 320,
                // 180) turns into crop=320:180:0:0, and -s follows with 320x180.
                file->setCrop(Crop(0, 0, 320, 180));
                return QList {file};
            },
            nothing,
            {"-y", "-i", "/in/a.mkv", "-map", "0:1", "-map_chapters", "0", "-s", "320x180", "-aspect", "320:180",
                "-threads", "0", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "25", "-level", "52", "-profile:v",
                "high", "-c:a:0", "copy", "-disposition:a:0", "0", "-filter_complex",
                "[0:v][0:s:0]overlay[v]; [v]crop=320:180:0:0[v]", "-map", "[v]", "-f", "mp4", "-max_muxing_queue_size",
                "40000", "-movflags", "+faststart+use_metadata_tags", "-map_metadata", "0", "-metadata",
                "major_brand=", "-metadata", "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"}},
        {"trimmed, interlaced, turned and faster", mp4,
            [] {
                // The last argument marks the track as interlaced, which puts yadif at the head of
                // the filter chain.
                auto file = videoFile("/in/a.mp4", videoTrack(1280, 720, 25, true), {audioTrack(1)});
                // The second number comes out as -t, so it is a duration and not an end time.
                // Times are written with one decimal: 1.25 appears as 1.2. This is the one line in
                // the table with -map_chapters -1.
                file->setTimeRange(TimeRange(1.25, 3));
                return QList {file};
            },
            [](GroupCustomizations& customizations) {
                // A quarter turn swaps the sides: the 1280x720 source is expected with -s 720x1280
                // next to transpose=1.
                customizations.transform = GroupCustomizations::Transform::ninetyDegreesClockwise;
                // A percentage. 200 gives atempo=2.00 for the sound (200 / 100) and
                // setpts=0.50*PTS for the picture (100 / 200). Filtering the sound rules out
                // copying it, hence the aac options.
                customizations.speedAdjustment = 200;
                // Takes the place of the 40000 that the other cases expect.
                customizations.maximumMuxingQueueSize = 1024;
            },

            {"-y", "-ss", "1.2", "-t", "3.0", "-i", "/in/a.mp4", "-map", "0:0", "-map", "0:1", "-shortest",
                "-map_chapters", "-1", "-s", "720x1280", "-aspect", "720:1280", "-threads", "0", "-c:v", "libx264",
                "-pix_fmt", "yuv420p", "-crf", "25", "-level", "52", "-profile:v", "high", "-c:a:0", "aac", "-ac:a:0",
                "2", "-ar:a:0", "48000", "-b:a:0", "128k", "-strict", "-2", "-filter:a:0", "atempo=2.00",
                "-disposition:a:0", "0", "-sn", "-vf", "yadif,transpose=1,setpts=0.50*PTS", "-f", "mp4",
                "-max_muxing_queue_size", "1024", "-movflags", "+faststart+use_metadata_tags", "-map_metadata", "0",
                "-metadata", "major_brand=", "-metadata", "minor_version=", "-metadata",
                "compatible_brands=", "/out/o.mp4"}},
        {"letter box", mp4, plain,
            [](GroupCustomizations& customizations) {
                // Source and target are both 16:9, so the scaled picture fills the box and the
                // padding comes to zero. The full scale, pad and setsar chain is expected all the
                // same, because the size differs from the source.
                customizations.scaling = Scaling::resolution(
                    ResolutionScaling(1280, 720, ResolutionScaling::ScaleOptions::fixedWithLetterBox));
            },

            {"-y", "-i", "/in/a.mp4", "-map", "0:0", "-map", "0:1", "-map_chapters", "0", "-s", "1280x720", "-aspect",
                "1280:720", "-threads", "0", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "25", "-level", "52",
                "-profile:v", "high", "-c:a:0", "copy", "-disposition:a:0", "0", "-sn", "-vf",
                "scale=1280:720:force_original_aspect_ratio=decrease,pad=1280:720:(ow-"
                "iw)/2:(oh-ih)/2:0x000000,setsar=1",
                "-f", "mp4", "-max_muxing_queue_size", "40000", "-movflags", "+faststart+use_metadata_tags",
                "-map_metadata", "0", "-metadata", "major_brand=", "-metadata", "minor_version=", "-metadata",
                "compatible_brands=", "/out/o.mp4"}},
        {"copied video",
            [] {
                // The input of this case is a .ts file, and its line carries -fflags +genpts ahead
                // of the codec. The other lines that copy video, from .mp4 and .mkv inputs, do not
                // have it.
                auto preset = std::make_unique<MKVPreset>("com.halvard.test", "Test");
                preset->videoFormat().setQuality(Format::Quality::copy);
                return std::unique_ptr<VideoPreset>(std::move(preset));
            },
            [] { return QList {videoFile("/in/clip.ts", videoTrack(640, 360), {audioTrack(1)})}; }, nothing,
            {"-y", "-i", "/in/clip.ts", "-map", "0:0", "-map", "0:1", "-map_chapters", "0", "-threads", "0", "-fflags",
                "+genpts", "-c:v", "copy", "-c:a:0", "copy", "-disposition:a:0", "0", "-sn", "-f", "matroska",
                "-max_muxing_queue_size", "40000", "-movflags", "+use_metadata_tags", "-map_metadata", "0", "-metadata",
                "major_brand=", "-metadata", "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"}},
        {"stitching two sizes", mp4,
            [] {
                // The sizes differ, so the second video is scaled to the 640x360 of the first and
                // the result is encoded at the first rate, -r 25.0. The temporary .txt is input 2,
                // which is what -map_chapters 2 points at.
                return QList {videoFile("/in/a.mp4", videoTrack(640, 360), {audioTrack(1)}),
                    videoFile("/in/b.mp4", videoTrack(1280, 720, 30), {audioTrack(1)})};
            },
            [](GroupCustomizations& customizations) { customizations.isStitching = true; },
            {"-y", "-i", "/in/a.mp4", "-i", "/in/b.mp4", "-i", "<folder>/<temporary>.txt", "-map_metadata", "0",
                "-map_chapters", "2", "-filter_complex",
                "[1:v]scale=width=640:height=360[v1]; [0:v:0] [0:a:0] [v1] [1:a:0] "
                "concat=n=2:v=1:a=1:unsafe=1 [v] [a]",
                "-map", "[v]", "-map", "[a]", "-threads", "0", "-c:v", "libx264", "-r", "25.0", "-pix_fmt", "yuv420p",
                "-crf", "25", "-level", "52", "-profile:v", "high", "-c:a:0", "aac", "-ac:a:0", "2", "-ar:a:0", "48000",
                "-b:a:0", "128k", "-strict", "-2", "-sn", "-f", "mp4", "-max_muxing_queue_size", "40000", "-movflags",
                "+faststart+use_metadata_tags", "-metadata", "major_brand=", "-metadata", "minor_version=", "-metadata",
                "compatible_brands=", "/out/o.mp4"}},
        {"stitching, one without audio", mp4,
            [] {
                // The concat filter needs the same streams from each segment. As the second file
                // has no audio, the sound of the first is given up too: the graph has no a=1, and
                // -an is expected.
                return QList {videoFile("/in/a.mp4", videoTrack(640, 360), {audioTrack(1)}),
                    videoFile("/in/b.mp4", videoTrack(640, 360), {})};
            },
            [](GroupCustomizations& customizations) {
                customizations.isStitching = true;
                // 150 percent of 640x360 is 960x540, so both videos need a scale step. The labels
                // v1 and v2 count scaled videos, not inputs: in the previous case the second input
                // alone was scaled and was called v1.
                customizations.scaling = Scaling::percentual(150);
            },

            {"-y", "-i", "/in/a.mp4", "-i", "/in/b.mp4", "-i", "<folder>/<temporary>.txt", "-map_metadata", "0",
                "-map_chapters", "2", "-filter_complex",
                "[0:v]scale=width=960:height=540[v1]; "
                "[1:v]scale=width=960:height=540[v2]; [v1] [v2] "
                "concat=n=2:v=1:unsafe=1 [v]",
                "-map", "[v]", "-s", "960x540", "-aspect", "960:540", "-threads", "0", "-c:v", "libx264", "-pix_fmt",
                "yuv420p", "-crf", "25", "-level", "52", "-profile:v", "high", "-an", "-sn", "-f", "mp4",
                "-max_muxing_queue_size", "40000", "-movflags", "+faststart+use_metadata_tags", "-metadata",
                "major_brand=", "-metadata", "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"}},
        {"stitching by stream copy", mp4,
            [] {
                // Equal format and size allow joining without an encode, even though the rates
                // differ; -r 25.0 before the list settles the rate. Input 0 is the list, input 1
                // is the first file again as the source of metadata, and input 2 supplies the
                // chapters.
                return QList {videoFile("/in/a.mp4", videoTrack(640, 360, 25), {audioTrack(1)}),
                    videoFile("/in/b.mp4", videoTrack(640, 360, 30), {audioTrack(1)})};
            },
            [](GroupCustomizations& customizations) { customizations.isStitching = true; },
            {"-y", "-r", "25.0", "-f", "concat", "-safe", "0", "-i", "<folder>/<temporary>.txt", "-i", "/in/a.mp4",
                "-i", "<folder>/<temporary>.txt", "-map_metadata", "1", "-map_chapters", "2", "-c:v", "copy", "-c:a",
                "copy", "-sn", "-map_metadata", "1", "-metadata", "major_brand=", "-metadata",
                "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"}},
        {"webm", [] { return std::unique_ptr<VideoPreset>(std::make_unique<WebMPreset>("com.halvard.test", "Test")); },
            plain, nothing,
            {"-y", "-i", "/in/a.mp4", "-map", "0:0", "-map", "0:1", "-map_chapters", "0", "-s", "640x360", "-aspect",
                "640:360", "-threads", "0", "-c:v", "libvpx", "-pix_fmt", "yuv420p", "-color_range", "tv",
                "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-b:v", "1100k", "-maxrate",
                "1426k", "-auto-alt-ref", "0", "-c:a:0", "libvorbis", "-ac:a:0", "2", "-ar:a:0", "48000", "-q:a", "4",
                "-disposition:a:0", "0", "-sn", "-max_muxing_queue_size", "40000", "-movflags", "+use_metadata_tags",
                "-map_metadata", "0", "-metadata", "major_brand=", "-metadata", "minor_version=", "-metadata",
                "compatible_brands=", "/out/o.mp4"}},
    };
    for (const Case& testCase : cases) {
        // Kept in a local so that the preset outlives the builder, which is given *preset.
        auto preset = testCase.preset();
        GroupCustomizations customizations;
        testCase.customize(customizations);
        Builder builder(*preset, testCase.files(), customizations, QUrl::fromLocalFile("/out/o.mp4"));
        // The build is asynchronous; await() waits for it and yields the list. Placeholders go in
        // before the comparison, as the expected lists contain them.
        const QStringList arguments = comparable(await(builder.buildArguments()));
        // EXPECT rather than ASSERT, so one differing line does not keep the later cases from
        // running. The printed list already has its placeholders and can go into the table as it
        // is.
        EXPECT_EQ(arguments, testCase.expected) << testCase.name << ": " << pastable(arguments).toStdString();
    }
}

namespace {

using Inputs = VideoCommandLineInputs;
using Subtitle = VideoCommandLineInputs::Subtitle;

// One 640×360 file encoded to MP4 with one audio stream.
Inputs singleFile()
{
    // A baseline that cases copy and then change. The arguments in it are ready-made pieces, so
    // these tests check how a line is put together and not how the pieces come about.
    Inputs inputs;
    inputs.files = {{"/in/a.mp4", "a.mp4", Resolution(640, 360), 25, false, false}};
    inputs.destinationPath = QStringLiteral("/out/o.mp4");
    inputs.inputArguments = QStringList {"-i", "/in/a.mp4"};
    inputs.streamMapArguments = QStringList {"-map", "0:0", "-map", "0:1", "-map_chapters", "0"};
    inputs.videoTrack = videoTrack(640, 360);
    // The size used for a single file, and also for stitching that does not enlarge. The widest
    // size has a field of its own, set in twoFiles().
    inputs.smallestFrameSize = QStringList {"-s", "640x360", "-aspect", "640:360"};
    inputs.videoCodecArguments = QStringList {"-c:v", "libx264"};
    // One entry per output stream: its codec arguments and the value for its disposition. The 0
    // here becomes -disposition:a:0 0.
    inputs.audioStreams = {{QStringList {"-c:a:0", "aac"}, QStringLiteral("0")}};
    return inputs;
}

// Adds a larger, faster second file to the baseline. What singleFile() set stays in place,
// including the audio streams, which the stitched lines then leave aside.
Inputs twoFiles()
{
    Inputs inputs = singleFile();
    // The rate of 30 against 25 in the first file is what brings out -r in the stream copy case.
    inputs.files.append({"/in/b.mp4", "b.mp4", Resolution(1280, 720), 30, false, false});
    inputs.isStitching = true;
    // G stands in for a filter graph. It is handed through as it is, so its content does not
    // matter to these tests.
    inputs.stitchingInputs = QStringList {"-i", "/in/a.mp4", "-i", "/in/b.mp4", "-filter_complex", "G", "-map", "[v]"};
    // The size of the second file, while smallestFrameSize keeps that of the first. The two differ
    // so that a line shows which one was chosen.
    inputs.widestFrameSize = QStringList {"-s", "1280x720", "-aspect", "1280:720"};
    // Used for stitched lines in place of the per-stream audio: they expect -c:a aac and no
    // -c:a:0.
    inputs.stitchedAudioArguments = QStringList {"-c:a", "aac"};
    return inputs;
}

// The recurring parts of an expected line, in the order in which they appear: stream maps, frame
// size, then audio after the video codec, and the muxer last.
const QStringList maps {"-map", "0:0", "-map", "0:1", "-map_chapters", "0"};
const QStringList frameSize {"-s", "640x360", "-aspect", "640:360"};
const QStringList audio {"-c:a:0", "aac", "-disposition:a:0", "0"};
// Holds the destination as its final token. FFmpeg applies output options to the file name that
// follows them, so nothing may come after it.
const QStringList muxer {"-f", "mp4", "-max_muxing_queue_size", "40000", "-metadata", "major_brand=", "-metadata",
    "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"};

} // namespace

TEST(VideoCommandLine, LinesFromTheirInputs)
{
    // The inputs are made by a function, so a case can name singleFile directly or wrap it in
    // changes of its own.
    struct Case {
        const char* name;
        std::function<Inputs()> inputs;
        QStringList expected;
    };
    const QList<Case> cases {
        {"encoded", singleFile,
            QStringList {"-y", "-i", "/in/a.mp4"} + maps + frameSize + QStringList {"-threads", "0", "-c:v", "libx264"}
                + audio + QStringList {"-sn"} + muxer},
        {"low power, a reference movie, trimmed, side files",
            [] {
                Inputs inputs = singleFile();
                // Puts -threads 1 right after -y, before the inputs, and takes away the -threads 0
                // that otherwise precedes the codec.
                inputs.lowPowerMode = true;
                // Adds -enable_drefs 1. It is an option of the input, so it has to stand before
                // the -i it applies to.
                inputs.files[0].isQuickTimeReference = true;
                inputs.startsLater = true;
                inputs.timeRangeArguments = QStringList {"-ss", "1.0", "-t", "2.0"};
                inputs.requiresExperimentalCompliance = true;
                inputs.audioInputPaths = QStringList {"/in/a.mp3"};
                // An offset of 0.5 is written as -itsoffset 0.50, and an offset of 0 leaves the
                // option out. FFmpeg applies -itsoffset and -sub_charenc to the next -i, so they
                // are given for each file separately.
                inputs.subtitleInputs = {{"/t/one.srt", 0.5}, {"/t/two.srt", 0}};
                // The chapter file comes last among the inputs, so the numbers of the media inputs
                // before it do not shift.
                inputs.chapterInputArguments = QStringList {"-i", "/t/chapters.txt"};
                return inputs;
            },
            QStringList {"-y", "-threads", "1", "-enable_drefs", "1", "-start_at_zero", "-ss", "1.0", "-t", "2.0", "-i",
                "/in/a.mp4", "-strict", "-2", "-i", "/in/a.mp3", "-sub_charenc", "UTF-8", "-itsoffset", "0.50", "-i",
                "/t/one.srt", "-sub_charenc", "UTF-8", "-i", "/t/two.srt", "-i", "/t/chapters.txt"}
                + maps + frameSize + QStringList {"-c:v", "libx264"} + audio + QStringList {"-sn"} + muxer},
        {"picture subtitle overlay of a deinterlaced video",
            [] {
                // With an overlay, yadif goes into the graph after it and not into -vf, because
                // FFmpeg takes no simple filter on a stream that a complex graph feeds. The -map
                // 0:0 of the baseline is taken out, since [v] supplies the video.
                Inputs inputs = singleFile();
                inputs.interlacement = VideoFormat::Interlacement::deinterlace;
                inputs.subtitles = {{Subtitle::Kind::pictureOverlay, {}, false, false}};
                return inputs;
            },
            QStringList {"-y", "-i", "/in/a.mp4", "-map", "0:1", "-map_chapters", "0"} + frameSize
                + QStringList {"-threads", "0", "-c:v", "libx264"} + audio
                + QStringList {"-filter_complex", "[0:v][0:s:0]overlay[v]; [v]yadif[v]", "-map", "[v]"} + muxer},
        {"interlaced, turned, a burned-in text and the codec's filter",
            [] {
                // Three of these values bring a -vf of their own, and interlacing adds filters
                // too. They are merged into a single chain, since FFmpeg would use just the last
                // -vf of a stream: interlacing, turn, subtitles, then the codec's filter.
                Inputs inputs = singleFile();
                inputs.interlacement = VideoFormat::Interlacement::interlace;
                inputs.transformArguments = QStringList {"-vf", "transpose=1"};
                inputs.subtitles = {{Subtitle::Kind::stream, QStringList {"-vf", "subtitles=s.srt"}, false, true}};
                // The filter is pulled out of the codec arguments: -c:v libx264 stays at its
                // place, and fps=25.00 moves to the end of the chain.
                inputs.videoCodecArguments = QStringList {"-c:v", "libx264", "-vf", "fps=25.00"};
                return inputs;
            },
            QStringList {"-y", "-i", "/in/a.mp4"} + maps + QStringList {"-flags", "+ildct+ilme"} + frameSize
                + QStringList {"-threads", "0", "-c:v", "libx264"} + audio
                + QStringList {"-sn", "-vf",
                    "tinterlace=interleave_top,fieldorder=tff,transpose=1,subtitles=s.srt,fps=25.00"}
                + muxer},
        {"copied video with its tag, no audio",
            [] {
                // Copying wins over the libx264 arguments still present from the baseline, and it
                // drops the frame size, as a copied stream cannot be resized.
                Inputs inputs = singleFile();
                inputs.copiesVideo = true;
                inputs.copiedVideoTag = QStringLiteral("hvc1");
                // Without an audio stream -an is expected. The maps still list 0:1, because they
                // are passed on unchanged.
                inputs.audioStreams.clear();
                return inputs;
            },
            QStringList {"-y", "-i", "/in/a.mp4"} + maps
                + QStringList {"-threads", "0", "-c:v", "copy", "-vtag", "hvc1", "-an", "-sn"} + muxer},
        {"copied metadata and the codec's muxer flags",
            [] {
                // The codec's +faststart and the metadata flag end up in one -movflags, placed
                // with the muxer options, and not in two. Copying the metadata adds -map_metadata
                // 0.
                Inputs inputs = singleFile();
                inputs.copyMetadata = true;
                inputs.allowQuickTimeMetadata = true;
                inputs.videoCodecArguments = QStringList {"-c:v", "libx264", "-movflags", "+faststart"};
                return inputs;
            },
            QStringList {"-y", "-i", "/in/a.mp4"} + maps + frameSize + QStringList {"-threads", "0", "-c:v", "libx264"}
                + audio
                + QStringList {"-sn", "-f", "mp4", "-max_muxing_queue_size", "40000", "-movflags",
                    "+faststart+use_metadata_tags", "-map_metadata", "0", "-metadata", "major_brand=", "-metadata",
                    "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"}},
        {"stitching by stream copy of two frame rates",
            [] {
                // This line ends with the demuxer arguments, which bring their own destination.
                // Codec, audio, subtitle and muxer parts from the inputs are left out; just -y and
                // the rate are put in front.
                Inputs inputs = twoFiles();
                inputs.stitchesByStreamCopy = true;
                inputs.concatDemuxerArguments = QStringList {"-f", "concat", "-i", "/t/list.txt", "/out/o.mp4"};
                return inputs;
            },
            QStringList {"-y", "-r", "25.0", "-f", "concat", "-i", "/t/list.txt", "/out/o.mp4"}},
        {"stitching enlarged to the widest, one file without audio",
            [] {
                Inputs inputs = twoFiles();
                // Above 100 percent the widest size is chosen, here 1280x720. The percentage picks
                // between two ready sizes and is not multiplied in.
                inputs.groupScaling = Scaling::percentual(150);
                // Yields -an although stitchedAudioArguments is set.
                inputs.dropsStitchedAudio = true;
                return inputs;
            },
            QStringList {"-y", "-i", "/in/a.mp4", "-i", "/in/b.mp4", "-filter_complex", "G", "-map", "[v]", "-s",
                "1280x720", "-aspect", "1280:720", "-threads", "0", "-c:v", "libx264", "-an", "-sn"}
                + muxer},
        {"stitching to the smallest with audio",
            [] {
                Inputs inputs = twoFiles();
                // 100 percent does not enlarge, so the smallest size is used.
                inputs.groupScaling = Scaling::percentual(100);
                return inputs;
            },
            QStringList {"-y", "-i", "/in/a.mp4", "-i", "/in/b.mp4", "-filter_complex", "G", "-map", "[v]"} + frameSize
                + QStringList {"-threads", "0", "-c:v", "libx264", "-c:a", "aac", "-sn"} + muxer},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(VideoCommandLine::arguments(testCase.inputs()), testCase.expected) << testCase.name;
}

TEST(VideoCommandLine, InputsThatMakeNoLine)
{
    // The named text is looked for within the error description, not compared with the whole of
    // it. The case without a file names nothing, so what counts there is that the right type of
    // error is thrown.
    struct Case {
        const char* name;
        std::function<Inputs()> inputs;
        QString named;
    };
    const QList<Case> cases {
        {"no file",
            [] {
                Inputs inputs = singleFile();
                inputs.files.clear();
                return inputs;
            },
            {}},
        {"a frame the encoder's size rule leaves empty",
            [] {
                // Sides have to be multiples of 2 here. Rounded down, a side of 1 becomes 0, which
                // leaves no frame, and the error names the file concerned.
                Inputs inputs = singleFile();
                inputs.files[0].resolution = Resolution(1, 1);
                inputs.requiredResolutionMultiple = 2;
                return inputs;
            },
            QStringLiteral("a.mp4")},
        {"several files to be copied",
            [] {
                // Several files cannot be joined under a preset that copies the video. The cause
                // lies in the preset, so the error is expected to carry its name and not that of a
                // file.
                Inputs inputs = twoFiles();
                inputs.presetName = QStringLiteral("Copy Preset");
                inputs.copiesVideoQuality = true;
                return inputs;
            },
            QStringLiteral("Copy Preset")},
    };
    for (const Case& testCase : cases) {
        // Reaching the line after the call means that no error was thrown, which is recorded as a
        // failure. An exception of another type is not caught here and fails the test through
        // GoogleTest.
        try {
            VideoCommandLine::arguments(testCase.inputs());
            ADD_FAILURE() << testCase.name << ": made a line";
        } catch (const ArgumentBuilderError& error) {
            EXPECT_TRUE(error.errorDescription().contains(testCase.named)) << testCase.name;
        }
    }
    // A cropped frame is never too small: the crop sets the size.
    Inputs cropped = singleFile();
    cropped.files[0].resolution = Resolution(1, 1);
    // The same 1x1 frame and multiple of 2 that throw in the table above; the crop flag makes the
    // difference. The size returned is then the baseline's 640x360.
    cropped.files[0].hasCrop = true;
    cropped.requiredResolutionMultiple = 2;
    EXPECT_EQ(VideoCommandLine::frameSizeArguments(cropped), frameSize);
}

TEST(VideoCommandLine, SubtitleStreams)
{
    const QStringList first {"-c:s:0", "mov_text"};
    const QStringList second {"-c:s:1", "mov_text"};
    struct Case {
        const char* name;
        Format::Container container;
        // In these entries the first flag marks a side file and the second a text that is burned
        // in.
        QList<Subtitle> subtitles;
        QStringList arguments;
        QStringList filters;
        // The index a further subtitle would get. In these cases burned-in texts and overlays
        // count as well, while an unread file does not: stream, unread file, stream gives 2.
        int nextIndex;
        bool burnsIn;
    };
    // A side file adds -id3v2_version 3 for MP4 but not for Matroska. An unread file throws away
    // the arguments gathered so far and leaves -sn, after which the next stream continues with
    // index 1. A burned-in text moves from arguments to filters without its -vf. The overlay uses
    // s:1 because one stream comes before it.
    const QList<Case> cases {
        {"none", Format::Container::mp4, {}, {"-sn"}, {}, 0, false},
        {"a side file and a stream into an MP4", Format::Container::mp4,
            {{Subtitle::Kind::stream, first, true, false}, {Subtitle::Kind::stream, second, false, false}},
            first + second + QStringList {"-id3v2_version", "3"}, {}, 2, false},
        {"a side file into Matroska", Format::Container::mkv, {{Subtitle::Kind::stream, first, true, false}}, first, {},
            1, false},
        {"an unread side file drops what came before", Format::Container::mkv,
            {{Subtitle::Kind::stream, first, false, false}, {Subtitle::Kind::unreadFile, {}, false, false},
                {Subtitle::Kind::stream, QStringList {"-c:s:1", "ass"}, false, false}},
            {"-sn", "-c:s:1", "ass"}, {}, 2, false},
        {"a burned-in text", Format::Container::mp4,
            {{Subtitle::Kind::stream, QStringList {"-vf", "subtitles=s.srt"}, false, true}}, {"-sn"},
            {"subtitles=s.srt"}, 1, true},
        {"a picture overlay after a stream", Format::Container::mkv,
            {{Subtitle::Kind::stream, QStringList {}, false, false},
                {Subtitle::Kind::pictureOverlay, {}, false, false}},
            {"-filter_complex", "[0:v][0:s:1]overlay[v]", "-map", "[v]"}, {}, 2, true},
    };
    for (const Case& testCase : cases) {
        Inputs inputs = singleFile();
        inputs.container = testCase.container;
        inputs.subtitles = testCase.subtitles;
        // Two static functions answer parts of the same question from the subtitle list alone.
        // Checking them on the same case keeps their idea of indexes and burning in line with the
        // streams built here.
        const VideoCommandLine::SubtitleStreams streams = VideoCommandLine::subtitleStreams(inputs);
        EXPECT_EQ(streams.arguments, testCase.arguments) << testCase.name;
        EXPECT_EQ(streams.filters, testCase.filters) << testCase.name;
        EXPECT_EQ(streams.burnsIn, testCase.burnsIn) << testCase.name;
        EXPECT_EQ(VideoCommandLine::nextSubtitleStreamIndex(testCase.subtitles), testCase.nextIndex) << testCase.name;
        EXPECT_EQ(VideoCommandLine::burnsInSubtitle(testCase.subtitles), testCase.burnsIn) << testCase.name;
    }
}

TEST(VideoCommandLine, VideoFilters)
{
    using Interlacement = VideoFormat::Interlacement;
    // A burned-in text as the builder would pass it, with its filter still behind -vf.
    const Subtitle burned {Subtitle::Kind::stream, QStringList {"-vf", "subtitles=s.srt"}, false, true};
    struct Case {
        const char* name;
        // Changes a fresh copy of singleFile(), so a case states just what differs from a
        // progressive 640x360 video.
        std::function<void(Inputs&)> change;
        QStringList beforeSubtitles;
        // Kept apart from the filters that go before the subtitles.
        QStringList speed;
        // Not the same as having a filter: a speed change alone leaves it false, while a burned-in
        // subtitle makes it true even with both lists empty.
        bool any;
    };
    const QList<Case> cases {
        {"progressive, nothing to change", [](Inputs&) {}, {}, {}, false},
        {"interlaced source deinterlaced", [](Inputs& inputs) { inputs.videoTrack = videoTrack(640, 360, 25, true); },
            {"yadif"}, {}, true},
        {"interlaced source kept by a copying format",
            [](Inputs& inputs) {
                // The interlaced track would get yadif, as in the case before, but a format that
                // copies the video cannot be filtered, so nothing is expected.
                inputs.videoTrack = videoTrack(640, 360, 25, true);
                inputs.copiesVideoQuality = true;
            },
            {}, {}, false},
        {"speed change alone", [](Inputs& inputs) { inputs.videoSpeedFilter = QStringLiteral("setpts=0.50*PTS"); }, {},
            {"setpts=0.50*PTS"}, false},
        {"speed change under a burned-in subtitle is left out",
            [&](Inputs& inputs) {
                // The speed filter is dropped as soon as a text is burned in. The true value of
                // the last field comes from the subtitle.
                inputs.videoSpeedFilter = QStringLiteral("setpts=0.50*PTS");
                inputs.subtitles = {burned};
            },
            {}, {}, true},
        {"explicit deinterlacing takes no speed change",
            [](Inputs& inputs) {
                // The track is progressive here, so yadif follows from the explicit setting and
                // not from the source. The speed filter is left out as well.
                inputs.interlacement = Interlacement::deinterlace;
                inputs.videoSpeedFilter = QStringLiteral("setpts=0.50*PTS");
            },
            {"yadif"}, {}, true},
        {"crop, turn and letter box in that order",
            [](Inputs& inputs) {
                // The order decides the result: the crop refers to the source frame, so it has to
                // come before the turn, and the letter box comes last so that the final frame is
                // 1280x720.
                inputs.crop = Crop(0, 0, 320, 180);
                inputs.croppedOutputSize = Resolution(320, 180);
                inputs.transformArguments = QStringList {"-vf", "transpose=1"};
                inputs.scaling = Scaling::resolution(
                    ResolutionScaling(1280, 720, ResolutionScaling::ScaleOptions::fixedWithLetterBox));
            },
            {"crop=320:180:0:0", "transpose=1",
                "scale=1280:720:force_original_aspect_ratio=decrease,pad=1280:720:(ow-iw)/2:(oh-ih)/"
                "2:0x000000,setsar=1"},
            {}, true},
        {"a crop without an output size, a letter box of the source's own size",
            [](Inputs& inputs) {
                // No croppedOutputSize is set, and without it the crop adds no filter. The letter
                // box equals the 640x360 source, so there is nothing to scale or pad either.
                inputs.crop = Crop(0, 0, 320, 180);
                inputs.scaling = Scaling::resolution(
                    ResolutionScaling(640, 360, ResolutionScaling::ScaleOptions::fixedWithLetterBox));
            },
            {}, {}, false},
    };
    for (const Case& testCase : cases) {
        Inputs inputs = singleFile();
        testCase.change(inputs);
        const VideoCommandLine::VideoFilters filters = VideoCommandLine::videoFilters(inputs);
        EXPECT_EQ(filters.beforeSubtitles, testCase.beforeSubtitles) << testCase.name;
        EXPECT_EQ(filters.speed, testCase.speed) << testCase.name;
        EXPECT_EQ(filters.any, testCase.any) << testCase.name;
        // None of these cases encodes interlaced. The flags that go with that, +ildct+ilme, are
        // covered by the whole line with an interlaced video above.
        EXPECT_TRUE(filters.flags.isEmpty()) << testCase.name;
    }
}

// A side subtitle file that reads as a playlist or list of files would let
// FFmpeg open the files it names: the build refuses it, muxed or burned in,
// in whatever encoding it is written.
TEST(VideoCommandLine, SideSubtitleFileThatListsOtherFilesIsRefused)
{
    QTemporaryDir folder;
    const QByteArray hls = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nother.ts\n#EXT-X-ENDLIST\n";
    // Writes no byte order mark by default, so the bytes alone do not announce UTF-16. In them
    // each letter is followed by a zero byte, and a plain byte search for ffconcat would find
    // nothing; the text has to be decoded with the stated encoding first.
    QStringEncoder toUTF16(QStringEncoder::Utf16LE);
    const QByteArray concatUTF16 = toUTF16(QStringLiteral("ffconcat version 1.0\nfile other.mp4\n"));
    struct Case {
        const char* name;
        QByteArray bytes;
        QString encoding;
        bool burnsIn;
    };
    // The cases vary the kind of list, the encoding and the way the subtitle is used. The byte
    // order mark puts three bytes in front of #EXTM3U, so a check of the very first bytes would
    // miss it.
    const QList<Case> cases {
        {"HLS playlist, muxed", hls, "UTF-8", false},
        {"HLS playlist after a byte order mark, burned in", "\xEF\xBB\xBF" + hls, "UTF-8", true},
        {"concat list in UTF-16, muxed", concatUTF16, "UTF-16LE", false},
    };
    int number = 0;
    for (const Case& testCase : cases) {
        // Counted up before use, so the files are list1.srt to list3.srt. The same number goes
        // into the expected message below.
        const QString path = folder.filePath(QStringLiteral("list%1.srt").arg(++number));
        {
            // Closed at the end of this scope, so the content is on disk when the builder reads
            // it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(testCase.bytes);
        }
        auto preset = std::make_unique<MKVPreset>("com.halvard.test", "Test");
        preset->setBurnSubtitlesIntoVideo(testCase.burnsIn);
        auto file = videoFile("/in/a.mkv", videoTrack(640, 360), {audioTrack(1)});
        addSubtitleFile(*file, path, testCase.encoding);
        // The video itself exists in memory alone; the side file is what the build has to read,
        // and what it has to refuse.
        Builder builder(*preset, {file}, {}, QUrl::fromLocalFile("/out/o.mkv"));
        try {
            // The build runs asynchronously, so await() belongs inside the try to catch an error
            // from it. A finished list counts as a failure and is printed.
            const QStringList arguments = await(builder.buildArguments());
            ADD_FAILURE() << testCase.name << ": " << pastable(arguments).toStdString();
        } catch (const ArgumentBuilderError& error) {
            // The whole message is compared. It gives the bare file name, without the temporary
            // folder, so the text is the same on each run.
            EXPECT_EQ(error.errorDescription(),
                QStringLiteral("'list%1.srt' is not a media file but a playlist or list that refers to other "
                               "files, so it is not converted.")
                    .arg(number))
                << testCase.name;
        }
    }
}
