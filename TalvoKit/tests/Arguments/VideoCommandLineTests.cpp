#include "BuilderTestSupport.h"

#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>
#include <QRegularExpression>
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
    values.colorspace = QStringLiteral("yuv420p(tv, bt709, progressive)");
    values.bitrate = 2000;
    values.isInterlaced = interlaced;
    return VideoTrack(values);
}

AudioTrack audioTrack(int trackNumber, QString format = "aac")
{
    AudioTrack::Values values;
    values.format = std::move(format);
    values.frequency = 48000;
    values.numberOfChannels = 2;
    values.trackNumber = trackNumber;
    values.bitrate = 128;
    return AudioTrack(values);
}

std::shared_ptr<VideoFile> videoFile(
    const QString& path, VideoTrack video, QList<AudioTrack> audio, QList<SubtitleTrack> subtitles = {})
{
    return std::make_shared<VideoFile>(QUrl::fromLocalFile(path), QList<VideoTrack> {std::move(video)},
        std::move(audio), std::move(subtitles), 10, QList<AudioFile::Chapter> {}, std::nullopt, false);
}

void addSubtitleFile(VideoFile& file, const QString& path)
{
    file.setSubtitles(file.subtitles()
        + QList<SubtitleSource> {SubtitleSource::file(
            std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile(path), QStringLiteral("UTF-8")))});
}

// The list with what differs from one build or machine to the next
// replaced: the fresh temporary names the build made, the installed font
// that burned-in subtitles get.
QStringList comparable(QStringList arguments)
{
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    static const QRegularExpression font(QStringLiteral("FontName=[^']*"));
    const QString folder = TemporaryDirectoryManager::temporaryDirectoryPath();
    for (QString& argument : arguments) {
        argument.replace(folder, QStringLiteral("<folder>"));
        argument.replace(uuid, QStringLiteral("<temporary>"));
        argument.replace(font, QStringLiteral("FontName=<font>"));
    }
    return arguments;
}

QString pastable(const QStringList& list)
{
    QStringList quoted;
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
    QTemporaryDir folder;
    const QString srt = folder.filePath("side.srt");
    {
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    }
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
    const auto plain = [] { return QList {videoFile("/in/a.mp4", videoTrack(640, 360), {audioTrack(1)})}; };
    const auto nothing = [](GroupCustomizations&) {};
    const QList<Case> cases {
        {"plain", mp4, plain, nothing,
            {"-y", "-i", "/in/a.mp4", "-map", "0:0", "-map", "0:1", "-map_chapters", "0", "-threads", "0", "-c:v",
                "copy", "-c:a:0", "copy", "-disposition:a:0", "0", "-sn", "-f", "mp4", "-max_muxing_queue_size",
                "40000", "-movflags", "+use_metadata_tags", "-map_metadata", "0", "-metadata",
                "major_brand=", "-metadata", "minor_version=", "-metadata", "compatible_brands=", "/out/o.mp4"}},
        {"muxed subtitles and a side audio file", mkv,
            [&] {
                auto file = videoFile("/in/a.mkv", videoTrack(640, 360), {audioTrack(1)},
                    {SubtitleTrack(SubtitleTrack::Format::subrip(), 2),
                        SubtitleTrack(SubtitleTrack::Format::movText(), 3)});
                file->setAudioSources(file->audioSources()
                    + QList<AudioFile::AudioSource> {AudioFile::AudioSource::file(
                        std::make_shared<AudioSideFile>(audioTrack(0, "mp3"), 11, QUrl::fromLocalFile("/in/a.mp3")))});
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
                auto preset = std::make_unique<MP4Preset>("com.halvard.test", "Test");
                preset->setBurnSubtitlesIntoVideo(true);
                return std::unique_ptr<VideoPreset>(std::move(preset));
            },
            [] {
                auto file = videoFile("/in/a.mkv", videoTrack(640, 360), {audioTrack(1)},
                    {SubtitleTrack(SubtitleTrack::Format::pgsSub(), 2)});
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
                auto file = videoFile("/in/a.mp4", videoTrack(1280, 720, 25, true), {audioTrack(1)});
                file->setTimeRange(TimeRange(1.25, 3));
                return QList {file};
            },
            [](GroupCustomizations& customizations) {
                customizations.transform = GroupCustomizations::Transform::ninetyDegreesClockwise;
                customizations.speedAdjustment = 200;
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
                return QList {videoFile("/in/a.mp4", videoTrack(640, 360), {audioTrack(1)}),
                    videoFile("/in/b.mp4", videoTrack(640, 360), {})};
            },
            [](GroupCustomizations& customizations) {
                customizations.isStitching = true;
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
        auto preset = testCase.preset();
        GroupCustomizations customizations;
        testCase.customize(customizations);
        Builder builder(*preset, testCase.files(), customizations, QUrl::fromLocalFile("/out/o.mp4"));
        const QStringList arguments = comparable(await(builder.buildArguments()));
        EXPECT_EQ(arguments, testCase.expected) << testCase.name << ": " << pastable(arguments).toStdString();
    }
}
