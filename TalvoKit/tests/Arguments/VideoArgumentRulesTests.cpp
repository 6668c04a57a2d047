/*
 * Checks the argument lists that VideoFilesArgumentBuilder makes for video files, without running
 * FFmpeg. The helpers build files from made-up tracks, and each test changes the preset, the
 * customizations or the file, then asks either for one group of arguments or for the whole list
 * through buildArguments(). Order matters in many checks, because FFmpeg applies an option to the
 * input or output that follows it and numbers its inputs by position. Presets and files are often
 * changed and used again within a test, so later checks depend on the settings made before them.
 */
#include "BuilderTestSupport.h"

#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BuilderTestSupport;

namespace {

using Builder = VideoFilesArgumentBuilder<VideoFile, VideoPreset>;

// The defaults describe a plain 25 fps H.264 track as stream 0, so a test names just what it is
// about.
VideoTrack videoTrack(qint64 width, qint64 height, int trackNumber = 0, double fps = 25, QString format = "h264")
{
    VideoTrack::Values values;
    values.format = std::move(format);
    values.framesPerSecond = fps;
    values.resolution = Resolution(width, height);
    values.trackNumber = trackNumber;
    values.colorspace = QStringLiteral("yuv420p(tv, bt709, progressive)");
    values.bitrate = 2000;
    return VideoTrack(values);
}

// The file has no chapters and lasts 10 s unless told otherwise; the side file lengths below are
// measured against those 10 s.
std::shared_ptr<VideoFile> videoFile(const QString& path, QList<VideoTrack> video, QList<AudioTrack> audio,
                                     QList<SubtitleTrack> subtitles = {}, double duration = 10)
{
    return std::make_shared<VideoFile>(QUrl::fromLocalFile(path), std::move(video), std::move(audio),
                                       std::move(subtitles), duration, QList<AudioFile::Chapter>{}, std::nullopt, false);
}

template<typename PresetClass = MP4Preset>
std::unique_ptr<PresetClass> preset()
{
    return std::make_unique<PresetClass>(QStringLiteral("com.halvard.test_preset"), QStringLiteral("Test"));
}

} // namespace

TEST(VideoArgumentRules, StreamMaps)
{
    auto mp4 = preset();
    const GroupCustomizations none;
    const QUrl output = QUrl::fromLocalFile("/out/o.mp4");

    // The chapters are mapped from input 0 even though this file lists none.
    auto plain = videoFile("/in/a.mp4", {videoTrack(640, 360, 0)}, {audioTrack(1)});
    EXPECT_EQ(Builder(*mp4, {plain}, none, output).streamMapArguments(),
              (QStringList{"-map", "0:0", "-map", "0:1", "-map_chapters", "0"}));

    // Side audio files count from input 1; a length 0.6 s off adds -shortest,
    // exactly 0.5 s does not.
    for (const auto& [difference, shortest] : {std::pair{0.6, true}, std::pair{0.5, false}}) {
        // A new file for each length, or the side file of the first round would still be among the
        // sources in the second.
        auto file = videoFile("/in/a.mp4", {videoTrack(640, 360, 0)}, {audioTrack(1)});
        file->setAudioSources(file->audioSources() +
                              QList<AudioFile::AudioSource>{AudioFile::AudioSource::file(std::make_shared<AudioSideFile>(
                                  audioTrack(0, "mp3"), 10 + difference, QUrl::fromLocalFile("/in/a.mp3")))});
        const QStringList maps = Builder(*mp4, {file}, none, output).streamMapArguments();
        // "0:1" is the file's own audio, stream 1 of input 0; "1:0" is the first stream of the
        // side file.
        EXPECT_GE(indexOfSequence(maps, {"-map", "0:1", "-map", "1:0"}), 0);
        EXPECT_EQ(maps.contains("-shortest"), shortest) << difference;
    }

    // Muxable streams come after the audio, behind the subtitle reset; a
    // subtitle file after a side audio file is input 2.
    auto withSubtitles = videoFile("/in/a.mkv", {videoTrack(640, 360, 0)}, {audioTrack(1)},
                                   {SubtitleTrack(SubtitleTrack::Format::subrip(), 2),
                                    SubtitleTrack(SubtitleTrack::Format::movText(), 3)});
    withSubtitles->setAudioSources(
        withSubtitles->audioSources() +
        QList<AudioFile::AudioSource>{AudioFile::AudioSource::file(
            std::make_shared<AudioSideFile>(audioTrack(0, "mp3"), 10, QUrl::fromLocalFile("/in/a.mp3")))});
    withSubtitles->setSubtitles(withSubtitles->subtitles() +
                                QList<SubtitleSource>{SubtitleSource::file(std::make_shared<SubtitleSideFile>(
                                    QUrl::fromLocalFile("/in/a.srt"), QStringLiteral("UTF-8")))});
    // "2" takes the whole subtitle file. "-0:s" then removes whatever subtitle streams of input 0
    // were mapped up to that point, and "0:2" and "0:3" add the wanted ones back. With the reset
    // placed after them, those two would be lost again. The side audio lasts exactly 10 s, so
    // there is no -shortest.
    EXPECT_EQ(Builder(*mp4, {withSubtitles}, none, output).streamMapArguments(),
              (QStringList{"-map", "0:0", "-map", "0:1", "-map", "1:0", "-map", "2", "-map", "-0:s", "-map", "0:2",
                           "-map", "0:3", "-map_chapters", "0"}));
    // With burning on, the subtitle maps and the reset all disappear, and just picture, sound and
    // chapters are left.
    mp4->setBurnSubtitlesIntoVideo(true);
    EXPECT_EQ(Builder(*mp4, {withSubtitles}, none, output).streamMapArguments(),
              (QStringList{"-map", "0:0", "-map", "0:1", "-map", "1:0", "-map_chapters", "0"}));
    mp4->setBurnSubtitlesIntoVideo(false);

    // A trimmed file copies none of the source's chapters (it has no
    // chapter input of its own here).
    plain->setTimeRange(TimeRange(1, 2));
    // The trim alone brings -shortest here, as this file has no side audio.
    EXPECT_EQ(Builder(*mp4, {plain}, none, output).streamMapArguments(),
              (QStringList{"-map", "0:0", "-map", "0:1", "-shortest", "-map_chapters", "-1"}));
}

// The muxer flags have to end up in a single -movflags option, because a second one would replace
// the first.
TEST(VideoArgumentRules, MovflagsAndMetadataCopy)
{
    auto mp4 = preset();
    GroupCustomizations customizations;
    QStringList list{"-y", "-movflags", "+faststart", "out"};
    Builder builder(*mp4, {videoFile("/in/a.mp4", {videoTrack(640, 360)}, {})}, customizations,
                    QUrl::fromLocalFile("/o.mp4"));
    // The list is changed in place: the user's "-movflags +faststart" is taken out, and its value
    // comes back joined with the builder's own flag. The next check makes sure that the rest of
    // the list is left alone.
    EXPECT_EQ(builder.movflagsArguments(list),
              (QStringList{"-movflags", "+faststart+use_metadata_tags", "-map_metadata", "0"}));
    EXPECT_EQ(list, (QStringList{"-y", "out"}));
    // When files are stitched, the metadata of input 0 is not copied to the result. The list is
    // empty this time, so only the builder's own flag appears.
    customizations.isStitching = true;
    QStringList empty;
    EXPECT_EQ(Builder(*mp4, {videoFile("/in/a.mp4", {videoTrack(640, 360)}, {})}, customizations,
                      QUrl::fromLocalFile("/o.mp4"))
                  .movflagsArguments(empty),
              (QStringList{"-movflags", "+use_metadata_tags"}));
}

// The 1920x1080 source is brought down to the limit of 1280x720. After a quarter turn the picture
// stands upright, so the limit is turned with it and gives 720x1280, and the aspect follows.
TEST(VideoArgumentRules, SizeRestrictionWithQuarterTurn)
{
    auto mp4 = preset();
    mp4->videoFormat().setResolutionRestriction(Resolution(1280, 720));
    GroupCustomizations customizations;
    const auto file = videoFile("/in/a.mp4", {videoTrack(1920, 1080)}, {audioTrack(1)});
    EXPECT_EQ(Builder(*mp4, {file}, customizations, QUrl::fromLocalFile("/o.mp4")).frameSizeArguments(*file, true),
              (QStringList{"-s", "1280x720", "-aspect", "1280:720"}));
    customizations.transform = GroupCustomizations::Transform::ninetyDegreesClockwise;
    EXPECT_EQ(Builder(*mp4, {file}, customizations, QUrl::fromLocalFile("/o.mp4")).frameSizeArguments(*file, true),
              (QStringList{"-s", "720x1280", "-aspect", "720:1280"}));
    // A copied stream is not scaled, so there is no output size, although the restriction is still
    // set.
    mp4->videoFormat().setQuality(Format::Quality::copy);
    EXPECT_FALSE(Builder(*mp4, {file}, customizations, QUrl::fromLocalFile("/o.mp4")).outputResolution(*file, false));
}

TEST(VideoArgumentRules, CodecFrameRateAndCopy)
{
    auto mp4 = preset();
    // The H.264 track would suit an MP4 as it is, and a copied track would show neither the
    // encoder nor a frame rate.
    mp4->videoFormat().setAllowCopyingOfCompatibleTrack(false);
    auto first = videoFile("/in/a.mp4", {videoTrack(640, 360, 0, 25)}, {audioTrack(1)});
    auto second = videoFile("/in/b.mp4", {videoTrack(640, 360, 0, 30)}, {audioTrack(1)});
    Builder builder(*mp4, {first, second}, {}, QUrl::fromLocalFile("/o.mp4"));
    // The context, not the builder's list of files, decides about -r. Tracks of 25 and 30 fps need
    // one common rate, here 25; with one track alone, the next check expects no -r at all.
    const QStringList mixed = await(builder.videoCodecArguments(
        builder.videoContext({first->selectedVideoTrack(), second->selectedVideoTrack()})));
    EXPECT_GE(indexOfSequence(mixed, {"-c:v", "libx264", "-r", "25.0"}), 0) << mixed.join(' ').toStdString();
    const QStringList same = await(builder.videoCodecArguments(builder.videoContext({first->selectedVideoTrack()})));
    EXPECT_FALSE(same.contains("-r"));
    // A rate set in the preset is written even for a single track, and with two decimals where the
    // rate taken from the tracks has one.
    mp4->videoFormat().setFramerate(VideoFormat::Framerate{30.0, std::nullopt, std::nullopt});
    EXPECT_GE(indexOfSequence(await(builder.videoCodecArguments(builder.videoContext({first->selectedVideoTrack()}))),
                              {"-r", "30.00"}),
              0);
    // Copying takes precedence over the 30 fps that are still set.
    mp4->videoFormat().setQuality(Format::Quality::copy);
    EXPECT_EQ(await(builder.videoCodecArguments(builder.videoContext({first->selectedVideoTrack()}))).mid(0, 2),
              (QStringList{"-c:v", "copy"}));
}

// A picture subtitle is laid over the video, which takes a filter with two inputs, so the whole
// chain moves to -filter_complex and the output is mapped by its label.
TEST(VideoArgumentRules, PictureSubtitleOverlayTakesTheFilterChain)
{
    auto mp4 = preset();
    mp4->setBurnSubtitlesIntoVideo(true);
    auto file = videoFile("/in/a.mkv", {videoTrack(640, 360, 0)}, {audioTrack(1)},
                          {SubtitleTrack(SubtitleTrack::Format::pgsSub(), 2), SubtitleTrack(SubtitleTrack::Format::subrip(), 3)});
    file->setCrop(Crop(0, 0, 320, 180));
    const QStringList arguments = await(Builder(*mp4, {file}, {}, QUrl::fromLocalFile("/o.mp4")).buildArguments());
    // "0:s:0" counts subtitle streams only, so stream 2 of the file is number 0 here. The crop
    // reads the result of the overlay and passes it on under the same label; Crop(0, 0, 320, 180)
    // has the position first, the filter has the size first.
    EXPECT_GE(indexOfSequence(arguments, {"-filter_complex", "[0:v][0:s:0]overlay[v]; [v]crop=320:180:0:0[v]", "-map",
                                          "[v]"}),
              0)
        << arguments.join(' ').toStdString();
    // FFmpeg does not accept -vf for a stream that comes out of a complex filter, and mapping
    // "0:0" as well would add the unfiltered picture as a second video stream.
    EXPECT_FALSE(arguments.contains("-vf"));
    EXPECT_EQ(indexOfSequence(arguments, {"-map", "0:0"}), -1);
    // The text track is not burned in on top of the picture subtitle.
    EXPECT_FALSE(arguments.join(' ').contains("subtitles="));
}

TEST(VideoArgumentRules, InputOptions)
{
    QTemporaryDir folder;
    const QString reference = folder.filePath("ref.MOV");
    {
        QFile file(reference);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length of 4 is given because the text starts with a zero byte, which would otherwise
        // end it at once.
        file.write(QByteArray("\0\0\0\x14", 4) + "ftypqt  " + QByteArray(1000, '\0'));
    }
    auto mkv = preset<MKVPreset>();
    TalvoKitSettings::kit().setLowPowerMode(true);
    auto file = videoFile(reference, {videoTrack(640, 360, 0, 25, "vvc")}, {audioTrack(1)});
    const QStringList arguments = await(Builder(*mkv, {file}, {}, QUrl::fromLocalFile("/o.mkv")).buildArguments());
    // The settings object is shared, so low power mode is switched off right after the build and
    // before the checks; left on, it would add its thread limit to later builds.
    TalvoKitSettings::kit().setLowPowerMode(false);
    // These options stand before -i and so belong to the input.
    EXPECT_EQ(arguments.mid(0, 7), (QStringList{"-y", "-threads", "1", "-enable_drefs", "1", "-i", reference}));
    EXPECT_EQ(arguments.mid(7, 2), (QStringList{"-strict", "-2"}));
    EXPECT_GE(indexOfSequence(arguments, {"-f", "matroska"}), 0);

    auto ts = videoFile("/in/clip.TS", {videoTrack(640, 360)}, {audioTrack(1)});
    ts->setTimeRange(TimeRange(1.25, 3));
    const QStringList tsArguments = await(Builder(*mkv, {ts}, {}, QUrl::fromLocalFile("/o.mkv")).buildArguments());
    EXPECT_GE(indexOfSequence(tsArguments, {"-fflags", "+genpts"}), 0);
    // The times are written in tenths, so 1.25 becomes "1.2". Standing before -i, -ss and -t limit
    // what is read from the input.
    EXPECT_GE(indexOfSequence(tsArguments, {"-ss", "1.2", "-t", "3.0", "-i", "/in/clip.TS"}), 0)
        << tsArguments.join(' ').toStdString();
    auto mp4 = preset();
    // The same trimmed TS file gets no +genpts when the preset is MP4, so the input alone does not
    // decide it.
    EXPECT_EQ(indexOfSequence(await(Builder(*mp4, {ts}, {}, QUrl::fromLocalFile("/o.mp4")).buildArguments()),
                              {"-fflags", "+genpts"}),
              -1);
}
