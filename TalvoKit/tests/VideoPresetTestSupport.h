#pragma once

#include "ConversionTestSupport.h"
#include "FFmpegTestSupport.h"

#include "TalvoKit/Presets/Preset.h"

#include "HVCore/tests/AwaitTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Helpers of the tests of the video presets that write their own command
// lines: clips made with FFmpeg, the builder's list, FFmpeg runs, ffprobe.
namespace VideoPresetTestSupport {

// FFmpeg with lavfi sources and the rest of the arguments, to the path.
inline void makeMedia(const QStringList& arguments, const QString& path)
{
    const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
        QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                                              QStringLiteral("-y")} + arguments + QStringList{path});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
}

// A testsrc clip of the size and length, H.264, without audio.
inline void makeVideo(const QString& path, int seconds, const QString& size = QStringLiteral("320x240"))
{
    makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("testsrc=size=%1:rate=10:duration=%2").arg(size).arg(seconds), QStringLiteral("-c:v"),
               QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
               QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
              path);
}

// A testsrc clip with a sine, H.264 (4:2:0) and AAC.
inline void makeVideoWithSound(const QString& path, const QString& size, int rate, int seconds)
{
    makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("testsrc=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(seconds),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("sine=duration=%1").arg(seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
               QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
               QStringLiteral("-c:a"), QStringLiteral("aac")},
              path);
}

// A video file as the probe would make it: one H.264 track of the size.
inline std::shared_ptr<VideoFile> fakeVideo(const QString& path, Resolution size,
                                            std::optional<QString> colorspace = std::nullopt, int trackNumber = 0)
{
    VideoTrack::Values values;
    values.format = QStringLiteral("h264");
    values.resolution = size;
    values.framesPerSecond = 25;
    values.colorspace = std::move(colorspace);
    values.trackNumber = trackNumber;
    return std::make_shared<VideoFile>(QUrl::fromLocalFile(path), QList<VideoTrack>{VideoTrack(values)},
                                       QList<AudioTrack>{}, QList<SubtitleTrack>{}, 10.0, QList<AudioFile::Chapter>{},
                                       std::nullopt, false);
}

template<typename File = VideoFile>
std::shared_ptr<File> recogniseAs(const QString& path)
{
    auto file = std::dynamic_pointer_cast<File>(ConversionTestSupport::recognise(path));
    EXPECT_TRUE(file) << path.toStdString();
    return file;
}

// The builder's outcome for the files and destination.
inline TaskOutcome<QStringList> build(Preset& preset, const Preset::MediaFiles& files, const QString& destination,
                                      const GroupCustomizations& customizations = {})
{
    std::unique_ptr<ArgumentBuilder> builder =
        preset.createArgumentBuilder(files, customizations, QUrl::fromLocalFile(destination));
    return awaitTask(builder->buildArguments(), 60000);
}

inline QStringList buildOrFail(Preset& preset, const Preset::MediaFiles& files, const QString& destination)
{
    TaskOutcome<QStringList> outcome = build(preset, files, destination);
    EXPECT_TRUE(outcome.value.has_value());
    return outcome.value.value_or(QStringList());
}

// Runs the list through FFmpeg (quiet, no questions); true on success.
inline bool runFFmpeg(const QStringList& arguments)
{
    const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
        QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin")} + arguments);
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return result.exitCode == 0;
}

// ffprobe's streams of the file ("codec_name", "codec_type", ...).
inline QJsonArray streams(const QString& path)
{
    const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
        QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                    QStringLiteral("json"), QStringLiteral("-show_streams"), path});
    return QJsonDocument::fromJson(result.standardOutput.toUtf8()).object().value(QStringLiteral("streams")).toArray();
}

// "codec_type:codec_name" of each stream.
inline QStringList streamSummary(const QString& path)
{
    QStringList summary;
    for (const QJsonValue& stream : streams(path))
        summary.append(stream[QStringLiteral("codec_type")].toString() + u':' + stream[QStringLiteral("codec_name")].toString());
    return summary;
}

inline QStringList valueAfter(const QStringList& arguments, const QString& option, int count = 1)
{
    const qsizetype index = arguments.indexOf(option);
    return index < 0 ? QStringList() : arguments.mid(index + 1, count);
}

} // namespace VideoPresetTestSupport
