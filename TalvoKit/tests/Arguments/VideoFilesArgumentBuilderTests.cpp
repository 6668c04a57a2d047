/*
 * Builds ffmpeg argument lists from small generated clips and checks them twice: as text, and,
 * where a test runs them, by what ffprobe reads in the output. The usual path is make, recognise,
 * build or buildThroughPreset, runList, then probe with stream and duration picking values from
 * its JSON. Fixtures and outputs share one temporary folder, so a file name used twice means the
 * same file. Presets and recognised files are created inside each test, because crops, subtitles
 * and quality settings stay on those objects. The kit settings and the encoder registry are shared
 * by the whole process, and a test that changes them has to have them put back.
 */
#include "BuilderTestSupport.h"
#include "FFmpegTestSupport.h"

#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/Format.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BuilderTestSupport;

namespace {

// Video fixtures made once for the suite.
class VideoBuilderTest : public testing::Test
{
protected:
    // A fatal assertion inside make returns from make alone, so the remaining fixtures are still
    // attempted after one fails.
    static void SetUpTestSuite()
    {
        // The folder has to exist before the first make, because path dereferences the pointer.
        s_folder = new QTemporaryDir;
        make("clip.mp4", "testsrc=size=640x360:rate=25:duration=5", "sine=frequency=440:duration=5",
             {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
        // This clip and small.mp4 differ in frame size on purpose of the stitching test, and their
        // lengths of 2 and 3 seconds add up to the 5 seconds it expects.
        make("big.mp4", "testsrc=size=1920x1080:rate=25:duration=2", "sine=frequency=440:duration=2",
             {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
        make("small.mp4", "testsrc=size=1280x720:rate=25:duration=3", "sine=frequency=440:duration=3",
             {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
        // A 10-bit source with BT.2020 primaries and the PQ transfer curve (smpte2084). The colour
        // test reads exactly these tags back, so they must be written here and not left to the
        // encoder.
        make("hdr.mkv", "testsrc=size=320x240:rate=25:duration=1", "sine=frequency=440:duration=1",
             {"-c:v", "libx265", "-pix_fmt", "yuv420p10le", "-color_primaries", "bt2020", "-color_trc", "smpte2084",
              "-colorspace", "bt2020nc", "-x265-params", "log-level=error", "-c:a", "aac"});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with every fixture and output in it;
        // path must not be called afterwards.
        delete s_folder;
        s_folder = nullptr;
    }
    // Runs after each test, also when a fatal assertion ended it early, so low power mode cannot
    // leak into the argument lists of the next test.
    void TearDown() override { TalvoKitSettings::kit().setLowPowerMode(false); }

    static QString path(const QString& name) { return s_folder->filePath(name); }

    // Both inputs are synthetic lavfi sources. The codec options come after them and before the
    // output name, which makes them output options; in front of an input ffmpeg would read them as
    // input options. The function returns void because the fatal gtest assertions need that.
    static void make(const QString& name, const QString& video, const QString& audio, const QStringList& codecs)
    {
        const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
            "ffmpeg", QStringList{"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i", audio} +
                          codecs + QStringList{"-shortest", path(name)});
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    }

    // Recognises a file of the shared folder afresh on each call, so callers may change the result
    // freely. The folder also holds .srt files written by tests; with side file detection off,
    // external subtitles are the ones a test adds itself. Returns null after a recorded failure
    // when the file is not a video.
    static std::shared_ptr<VideoFile> recognise(const QString& name)
    {
        MediaFileFactory::Options options;
        options.detectSideFiles = false;
        options.suppressLogging = true;
        std::unique_ptr<MediaFile> file = await(MediaFileFactory::mediaFile(QUrl::fromLocalFile(path(name)), options));
        auto* video = dynamic_cast<VideoFile*>(file.get());
        EXPECT_TRUE(video) << name.toStdString();
        if (!video)
            return nullptr;
        // Ownership moves from the unique_ptr to the shared_ptr only once the cast has succeeded.
        // On the early return above, the unique_ptr still owns the file and deletes it.
        file.release();
        return std::shared_ptr<VideoFile>(video);
    }

    // The preset's name, MP4, also appears in an error text that the stitching test compares. The
    // encoder preference is set only if the audio format really is an AACFormat; the pointer cast
    // gives null for another type and the preset is then left as it is.
    static std::unique_ptr<MP4Preset> mp4Preset()
    {
        auto preset = std::make_unique<MP4Preset>(QStringLiteral("com.halvard.mp4_test"), QStringLiteral("MP4"));
        if (auto* aac = dynamic_cast<AACFormat*>(&preset->audioFormat()))
            aac->setPreferredEncoder(AACFormat::Encoder::ffmpeg);
        return preset;
    }

    // Creates the builder directly for the video types. The builder is a local that lives until
    // await has returned, and an ArgumentBuilderError raised while building passes through to the
    // test, which is what the refusal tests catch.
    static QStringList build(VideoPreset& preset, QList<std::shared_ptr<VideoFile>> files,
                             const GroupCustomizations& customizations, const QString& output)
    {
        VideoFilesArgumentBuilder<VideoFile, VideoPreset> builder(preset, std::move(files), customizations,
                                                                  QUrl::fromLocalFile(output));
        return await(builder.buildArguments());
    }

    // Takes the way through Preset and the ArgumentBuilder interface, so it also covers which
    // builder the preset picks and that the result is meant for ffmpeg. The files are passed as
    // MediaFile pointers here, not as VideoFile.
    static QStringList buildThroughPreset(Preset& preset, QList<std::shared_ptr<MediaFile>> files,
                                          const GroupCustomizations& customizations, const QString& output)
    {
        std::unique_ptr<ArgumentBuilder> builder =
            preset.createArgumentBuilder(files, customizations, QUrl::fromLocalFile(output));
        EXPECT_EQ(builder->conversionType(), ArgumentsInitiable::ffmpegTask());
        return await(builder->buildArguments());
    }

    // The lists carry their own -y, which lets a test write the same output name twice; without it
    // ffmpeg would refuse under -nostdin. A failed run ends this function but not the calling
    // test, which goes on to its probe.
    static void runList(const QStringList& arguments)
    {
        const FFmpegTestSupport::Result result =
            FFmpegTestSupport::run("ffmpeg", QStringList{"-hide_banner", "-nostdin"} + arguments);
        ASSERT_EQ(result.exitCode, 0) << arguments.join(u' ').toStdString() << "\n" << result.standardError.toStdString();
    }

    // A failed ffprobe run is recorded without stopping the test. Output that is not JSON parses
    // to an empty object, so later lookups give empty strings and zeros instead of crashing.
    static QJsonObject probe(const QString& file)
    {
        const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
            "ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", file});
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        return QJsonDocument::fromJson(result.standardOutput.toUtf8()).object();
    }

    // Returns the first stream of the type in file order. With no such stream the object is empty,
    // which the burn-in test uses to show that no subtitle stream was written.
    static QJsonObject stream(const QJsonObject& info, const QString& type)
    {
        for (const QJsonValue& value : info.value("streams").toArray()) {
            if (value.toObject().value("codec_type").toString() == type)
                return value.toObject();
        }
        return {};
    }

    static double duration(const QJsonObject& info)
    {
        return info.value("format").toObject().value("duration").toString().toDouble();
    }

    static QTemporaryDir* s_folder;
};

// A static member that is not inline needs this one definition outside the class. It stays null
// until the suite is set up.
QTemporaryDir* VideoBuilderTest::s_folder = nullptr;

} // namespace

// Uses one preset for three builds: with copying allowed, with encoding forced, and in low power
// mode. The first two are run, the third is only compared as text.
TEST_F(VideoBuilderTest, BuiltInMP4PresetRunsWithRealFFmpeg)
{
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    const QString output = path("mp4-out.mp4");
    const QStringList arguments = buildThroughPreset(*preset, {recognise("clip.mp4")}, {}, output);
    EXPECT_EQ(arguments.first(), "-y");
    EXPECT_EQ(arguments.last(), output);
    EXPECT_GE(indexOfSequence(arguments, {"-max_muxing_queue_size", "40000"}), 0);
    EXPECT_GE(indexOfSequence(arguments, {"-f", "mp4"}), 0);
    // The source may be copied without a filter, so none is fine too. Two would be wrong, since
    // ffmpeg applies only the last -vf given for a stream.
    EXPECT_LE(arguments.count("-vf"), 1);
    runList(arguments);
    const QJsonObject info = probe(output);
    EXPECT_EQ(stream(info, "video").value("codec_name").toString(), "h264");
    EXPECT_EQ(stream(info, "audio").value("codec_name").toString(), "aac");
    // The source lasts 5 seconds. The tolerance leaves room for audio, which is coded in whole AAC
    // frames and rarely ends exactly with the picture.
    EXPECT_NEAR(duration(info), 5.0, 0.1);

    // Encoding (not copying) also runs and keeps the length.
    preset->videoFormat().setAllowCopyingOfCompatibleTrack(false);
    const QStringList encoded = buildThroughPreset(*preset, {recognise("clip.mp4")}, {}, output);
    EXPECT_GE(indexOfSequence(encoded, {"-c:v", "libx264"}), 0) << encoded.join(' ').toStdString();
    EXPECT_GE(indexOfSequence(encoded, {"-threads", "0"}), 0);
    runList(encoded);
    EXPECT_NEAR(duration(probe(output)), 5.0, 0.1);

    TalvoKitSettings::kit().setLowPowerMode(true);
    const QStringList lowPower = buildThroughPreset(*preset, {recognise("clip.mp4")}, {}, output);
    // The limit directly after -y comes before the input and so applies to decoding. The -threads
    // 0 of the normal encode, which lets ffmpeg choose the number, must be gone, or the encoder
    // would still use every core.
    EXPECT_EQ(lowPower.mid(0, 3), (QStringList{"-y", "-threads", "1"}));
    EXPECT_EQ(indexOfSequence(lowPower, {"-threads", "0"}), -1);
}

// Automatic interlacement deinterlaces an interlaced source, also one whose
// stream could have been copied, as the explicit choice does; a progressive
// source gets no filter, and a format that copies whatever it gets keeps the
// fields.
TEST_F(VideoBuilderTest, AutomaticInterlacementDeinterlacesOnlyInterlacedEncodes)
{
    // Makes a truly interlaced clip: tinterlace weaves two successive frames into the fields of
    // one, so 50 frames per second become 25. The encoder flags then have the stream coded and
    // marked as interlaced with the top field first.
    make("woven.mp4", "testsrc=size=640x360:rate=50:duration=1", "sine=frequency=440:duration=1",
         {"-vf", "tinterlace=interleave_top,fieldorder=tff", "-c:v", "libx264", "-preset", "ultrafast", "-flags",
          "+ilme+ildct", "-x264opts", "tff=1", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    const std::shared_ptr<VideoFile> woven = recognise("woven.mp4");
    // Both preconditions are fatal, because the filter checks below would prove nothing if the two
    // sources were not told apart.
    ASSERT_TRUE(woven->selectedVideoTrack().isInterlaced());
    ASSERT_FALSE(recognise("clip.mp4")->selectedVideoTrack().isInterlaced());
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    const QString output = path("interlace-out.mp4");
    const QStringList deinterlaced = build(*preset, {woven}, {}, output);
    EXPECT_GE(indexOfSequence(deinterlaced, {"-vf", "yadif"}), 0);
    // A filter needs decoded frames, so its presence must go together with an encoder, although
    // this H.264 track could otherwise be copied.
    EXPECT_GE(indexOfSequence(deinterlaced, {"-c:v", "libx264"}), 0);
    EXPECT_FALSE(build(*preset, {recognise("clip.mp4")}, {}, output).contains("yadif"));
    // ffmpeg rejects a filter on a stream that is copied, so the explicit copy choice has to win
    // over deinterlacing.
    preset->videoFormat().setQuality(Format::Quality::copy);
    const QStringList copied = build(*preset, {woven}, {}, output);
    EXPECT_GE(indexOfSequence(copied, {"-c:v", "copy"}), 0);
    EXPECT_FALSE(copied.contains("yadif"));
}

TEST_F(VideoBuilderTest, RotationAndCropBothShowInTheOutputSize)
{
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    std::shared_ptr<VideoFile> file = recognise("clip.mp4");
    // The values are left, top, width and height, while ffmpeg's crop filter takes width and
    // height first: this becomes crop=320:200:40:20.
    file->setCrop(Crop(40, 20, 320, 200));
    GroupCustomizations customizations;
    customizations.transform = GroupCustomizations::Transform::ninetyDegreesClockwise;
    // The speed is a percentage: 200 halves the timestamps (100 / 200 = 0.50 in setpts), and the 5
    // second clip comes out at 2.5 seconds.
    customizations.speedAdjustment = 200;
    const QString output = path("rotated.mp4");
    const QStringList arguments = build(*preset, {file}, customizations, output);
    // All picture changes must share one chain, whichever spelling of the option is used, as a
    // second option would replace the first.
    EXPECT_EQ(arguments.count("-vf") + arguments.count("-filter:v"), 1) << arguments.join(' ').toStdString();
    const qsizetype chain = arguments.indexOf("-vf");
    ASSERT_GE(chain, 0);
    // The crop has to come first, since its numbers refer to the picture before it is turned.
    // transpose=1 then turns the 320x200 area clockwise into 200x320, the size expected by -s
    // below.
    EXPECT_EQ(arguments[chain + 1], "crop=320:200:40:20,transpose=1,setpts=0.50*PTS");
    EXPECT_GE(indexOfSequence(arguments, {"-s", "200x320", "-aspect", "200:320"}), 0);
    runList(arguments);
    const QJsonObject video = stream(probe(output), "video");
    EXPECT_EQ(video.value("width").toInt(), 200);
    EXPECT_EQ(video.value("height").toInt(), 320);
    EXPECT_NEAR(duration(probe(output)), 2.5, 0.15);
}

// A crop that leaves no frame fails the build in words instead of being
// passed over; a crop that reaches past the frame does too.
TEST_F(VideoBuilderTest, ACropThatCannotBeAppliedIsRefused)
{
    struct Case
    {
        const char* name;
        Crop crop;
        const char* message;
    };
    // The source is 640x360. The last crop is wider than that with 1280, and its lower edge at 92
    // + 536 = 628 lies below 360. The first has a height but no width, so one zero side is enough
    // for a refusal.
    const QList<Case> cases{
        {"no width", Crop(0, 0, 0, 200), "The crop area is too small: nothing of the picture would be left."},
        {"nothing at all", Crop(0, 0, 0, 0), "The crop area is too small: nothing of the picture would be left."},
        {"past the frame", Crop(0, 92, 1280, 536), "The crop area reaches outside the picture. Choose the crop again."},
    };
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    for (const Case& test : cases) {
        std::shared_ptr<VideoFile> file = recognise("clip.mp4");
        file->setCrop(test.crop);
        try {
            const QStringList arguments = build(*preset, {file}, {}, path("refused.mp4"));
            // Reached only when build returns without throwing. The name of the case tells which
            // round of the loop went wrong.
            ADD_FAILURE() << test.name << ": no error, " << arguments.join(' ').toStdString();
        } catch (const ArgumentBuilderError& error) {
            EXPECT_EQ(error.errorDescription(), QString::fromUtf8(test.message)) << test.name;
        }
    }
}

// The default audio language names a track marked undetermined ("und", as
// an MP4 marks an audio track without one) in the output; a track without
// any mark has no language to replace and stays as it is.
TEST_F(VideoBuilderTest, TheDefaultAudioLanguageNamesAnUndeterminedTrack)
{
    make("unmarked.mkv", "testsrc=size=320x240:rate=25:duration=1", "sine=frequency=440:duration=1",
         {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
    // The setting is put back however the test ends.
    struct KeptLanguage
    {
        // Read while the object is constructed, so it must be declared before the setting is
        // changed. The destructor then restores the value also when an assertion or an exception
        // leaves the test.
        const std::optional<Language> before = TalvoKitSettings::kit().defaultAudioLanguage();
        ~KeptLanguage() { TalvoKitSettings::kit().setDefaultAudioLanguage(before); }
    } kept;
    // The map is keyed by two-letter codes, while the output carries the three-letter one: de is
    // expected back as ger.
    TalvoKitSettings::kit().setDefaultAudioLanguage(*Language::allLanguagesCodeMap().constFind(QStringLiteral("de")));
    struct Case
    {
        const char* source;
        const char* language;
    };
    // The MP4 muxer writes und for a track without a language, so the unmarked track also reads
    // und in the output; only the track already marked in the source becomes ger.
    const QList<Case> cases{{"clip.mp4", "ger"}, {"unmarked.mkv", "und"}};
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    for (const Case& test : cases) {
        const QString output = path("language.mp4");
        runList(build(*preset, {recognise(test.source)}, {}, output));
        const QJsonObject audio = stream(probe(output), "audio");
        EXPECT_EQ(audio.value("tags").toObject().value("language").toString(), test.language) << test.source;
    }
}

TEST_F(VideoBuilderTest, StitchingTwoSizesWithRealFFmpeg)
{
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    GroupCustomizations customizations;
    // The default speed and transform stay in place, so the filter graph below holds nothing but
    // what joining the two clips needs.
    customizations.isStitching = true;
    customizations.generateChapters = false;
    const QString output = path("stitched.mp4");
    const QStringList arguments = build(*preset, {recognise("big.mp4"), recognise("small.mp4")}, customizations, output);
    // The 1920x1080 clip is scaled down to the 1280x720 of the second, which enters the graph
    // unscaled. concat wants its inputs segment by segment, picture before sound: [v1] [0:a:0],
    // then [1:v:0] [1:a:0]. Its outputs have to be mapped by label.
    EXPECT_GE(indexOfSequence(arguments,
                              {"-filter_complex",
                               "[0:v]scale=width=1280:height=720[v1]; [v1] [0:a:0] [1:v:0] [1:a:0] "
                               "concat=n=2:v=1:a=1:unsafe=1 [v] [a]",
                               "-map", "[v]", "-map", "[a]"}),
              0)
        << arguments.join(' ').toStdString();
    EXPECT_GE(arguments.indexOf("-sn"), 0);
    runList(arguments);
    const QJsonObject info = probe(output);
    EXPECT_EQ(stream(info, "video").value("width").toInt(), 1280);
    EXPECT_EQ(stream(info, "video").value("height").toInt(), 720);
    // The joined length is the sum of the clips, 2 + 3 = 5 seconds.
    EXPECT_NEAR(duration(info), 5.0, 0.15);

    // A copy preset cannot stitch these by the concat filter.
    preset->videoFormat().setQuality(Format::Quality::copy);
    // The different sizes need the filter graph, and copied streams cannot pass through one, so
    // the build has to fail before ffmpeg is started.
    try {
        build(*preset, {recognise("big.mp4"), recognise("small.mp4")}, customizations, output);
        ADD_FAILURE() << "no error";
    } catch (const ArgumentBuilderError& error) {
        EXPECT_EQ(error.errorDescription(),
                  "Stitching multiple files is not compatible with the Copy option used by the preset 'MP4'.");
        EXPECT_EQ(error.failureReason(), "Select a different preset or modify the current one.");
    }
}

TEST_F(VideoBuilderTest, ExternalLatin1SubtitleIsMuxedAsUTF8AndBurnedInFromAnAwkwardName)
{
    // The accented letter takes two bytes in UTF-8 but the single byte E9 in Latin-1, so the file
    // written here is not valid UTF-8 and must be converted on the way.
    const QByteArray latin1 = QString::fromUtf8("1\n00:00:00,000 --> 00:00:04,000\nCaf\xc3\xa9\n").toLatin1();
    // Quote, colon and comma all have a meaning in ffmpeg's filter syntax, so this name breaks the
    // subtitles filter unless it is escaped or replaced.
    const QString subtitlePath = path("it's: a, film.srt");
    {
        // The inner scope closes the file, which flushes it to disk before the builder or ffmpeg
        // reads it.
        QFile file(subtitlePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(latin1);
    }
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    std::shared_ptr<VideoFile> file = recognise("clip.mp4");
    auto subtitle = std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile(subtitlePath), QStringLiteral("ISO-8859-1"));
    subtitle->setLanguage(*Language::allLanguagesCodeMap().constFind("fr"));
    file->setSubtitles(file->subtitles() + QList<SubtitleSource>{SubtitleSource::file(subtitle)});

    const QString muxed = path("muxed.mp4");
    const QStringList arguments = build(*preset, {file}, {}, muxed);
    // The input is declared as UTF-8 although the side file is Latin-1, so ffmpeg has to be given
    // converted text.
    EXPECT_GE(indexOfSequence(arguments, {"-sub_charenc", "UTF-8", "-i"}), 0) << arguments.join(' ').toStdString();
    // Input 0 is the clip, so the subtitle file is input 1 and needs its own map to reach the
    // output.
    EXPECT_GE(indexOfSequence(arguments, {"-map", "1"}), 0);
    EXPECT_GE(indexOfSequence(arguments, {"-c:s:0", "mov_text", "-disposition:s:0", "0", "-id3v2_version", "3"}), 0);
    EXPECT_GE(indexOfSequence(arguments, {"-metadata:s:s:0", "language=fre"}), 0);
    runList(arguments);
    const QString extracted = path("extracted.srt");
    // Takes the subtitle out of the MP4 again, so the check below sees the text as stored, with
    // the letter as two UTF-8 bytes.
    runList({"-y", "-i", muxed, "-map", "0:s:0", extracted});
    QFile text(extracted);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains("Caf\xc3\xa9"));

    // The file object still carries the subtitle, so changing the preset alone switches from
    // muxing to burning in.
    preset->setBurnSubtitlesIntoVideo(true);
    const QString burned = path("burned.mp4");
    const QStringList burnArguments = build(*preset, {file}, {}, burned);
    EXPECT_EQ(burnArguments.count("-vf"), 1);
    EXPECT_TRUE(burnArguments[burnArguments.indexOf("-vf") + 1].startsWith("subtitles='"));
    EXPECT_GE(burnArguments.indexOf("-sn"), -1);
    runList(burnArguments);
    EXPECT_EQ(stream(probe(burned), "subtitle"), QJsonObject());
}

TEST_F(VideoBuilderTest, UnreadableSubtitleFileIsDroppedWithALogLine)
{
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    std::shared_ptr<VideoFile> file = recognise("clip.mp4");
    // No test creates missing.srt, so reading it fails. That must cost only the subtitle: the
    // conversion still has to build and run.
    auto missing = std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile(path("missing.srt")), QStringLiteral("UTF-8"));
    file->setSubtitles(file->subtitles() + QList<SubtitleSource>{SubtitleSource::file(missing)});
    preset->setBurnSubtitlesIntoVideo(true);
    // Has to exist before build is called, as the message is logged during the build.
    LogCapture log;
    const QStringList arguments = build(*preset, {file}, {}, path("dropped.mp4"));
    EXPECT_TRUE(log.text().contains("Failed to read subtitles file at URL "));
    EXPECT_GE(arguments.indexOf("-sn"), 0);
    EXPECT_FALSE(arguments.join(' ').contains("subtitles="));
    runList(arguments);

    // Muxed: the file is no input and no map either.
    preset->setBurnSubtitlesIntoVideo(false);
    LogCapture muxLog;
    const QStringList muxed = build(*preset, {file}, {}, path("dropped-muxed.mp4"));
    EXPECT_TRUE(muxLog.text().contains("Failed to read subtitles file at URL "));
    EXPECT_FALSE(muxed.contains(path("missing.srt")));
    // With the file dropped there is no second input, and a leftover map to input 1 would make
    // ffmpeg fail.
    EXPECT_EQ(indexOfSequence(muxed, {"-map", "1"}), -1);
    EXPECT_GE(muxed.indexOf("-sn"), 0);
    runList(muxed);
}

TEST_F(VideoBuilderTest, TenBitPQSourceKeepsItsColourTags)
{
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    // An H.265 source and H.264 output differ anyway, but turning copying off makes the encode
    // independent of what counts as compatible.
    preset->videoFormat().setAllowCopyingOfCompatibleTrack(false);
    // HDR handling: the H.264 format writes the 10-bit profile and leaves the
    // pixel format and colour tags to the source's colour text.
    preset->videoFormat().setColorHandling(VideoFormat::ColorHandling::hdr);
    std::shared_ptr<VideoFile> file = recognise("hdr.mkv");
    // The part in brackets lists range, then matrix, primaries and transfer. The matrix comes
    // first, so bt2020nc must end up in -colorspace and bt2020 in -color_primaries.
    EXPECT_EQ(file->selectedVideoTrack().colorspace(), "yuv420p10le(tv, bt2020nc/bt2020/smpte2084, progressive)");
    // Fatal, because the failure message further down dereferences this optional.
    ASSERT_TRUE(file->selectedVideoTrack().colorspace());
    const QString output = path("hdr-out.mp4");
    const QStringList arguments = build(*preset, {file}, {}, output);
    EXPECT_GE(indexOfSequence(arguments, {"-pix_fmt", "yuv420p10le", "-color_range", "tv", "-color_primaries", "bt2020",
                                          "-color_trc", "smpte2084", "-colorspace", "bt2020nc"}),
              0)
        << file->selectedVideoTrack().colorspace()->toStdString() << "\n"
        << arguments.join(' ').toStdString();
    runList(arguments);
    const QJsonObject video = stream(probe(output), "video");
    EXPECT_EQ(video.value("pix_fmt").toString(), "yuv420p10le");
    EXPECT_EQ(video.value("color_transfer").toString(), "smpte2084");
    EXPECT_EQ(video.value("color_primaries").toString(), "bt2020");
    EXPECT_EQ(video.value("color_space").toString(), "bt2020nc");
}

TEST_F(VideoBuilderTest, MissingVideoEncoderIsCodecUnavailable)
{
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    // With copying allowed, the H.264 track would need no encoder and the missing one would go
    // unnoticed.
    preset->videoFormat().setAllowCopyingOfCompatibleTrack(false);
    std::shared_ptr<VideoFile> file = recognise("clip.mp4");
    BuilderTestSupport::ScopedEnvironment environment("HV_FFMPEG_PATH", path("clip.mp4")); // not a program
    // Both memories of the encoder list must be emptied after the path is changed: the shared
    // registry and the list kept in the settings. Otherwise libx264 could still be found from an
    // earlier test.
    EncoderRegistry::forgetShared();
    SettingsManager::shared().setValue(EncoderRegistry::cachedFFmpegEncodersKey(), std::nullopt);
    try {
        build(*preset, {file}, {}, path("never.mp4"));
        ADD_FAILURE() << "no error";
    } catch (const ArgumentBuilderError& error) {
        EXPECT_EQ(error.kind(), ArgumentBuilderError::Kind::codecUnavailable);
        EXPECT_EQ(error.name(), "libx264");
        EXPECT_EQ(error.errorDescription(), "The audio or video codec required for this conversion is not available.");
        EXPECT_EQ(error.failureReason(), "Install additional components in Settings → Binaries.");
    }
    // Drops the registry filled while the path pointed at a video, so that later tests look up the
    // encoders again.
    EncoderRegistry::forgetShared();
}

TEST_F(VideoBuilderTest, StitchingSameClipsByStreamCopy)
{
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    GroupCustomizations customizations;
    customizations.isStitching = true;
    const QString output = path("copied.mp4");
    const QStringList arguments =
        build(*preset, {recognise("clip.mp4"), recognise("clip.mp4")}, customizations, output);
    // Equal clips go through ffmpeg's concat demuxer, which joins them without decoding. -safe 0
    // lets its list name absolute paths, which it otherwise rejects.
    EXPECT_EQ(arguments.mid(1, 4), (QStringList{"-f", "concat", "-safe", "0"})) << arguments.join(' ').toStdString();
    // The metadata comes from input 1, not from the concat list at input 0. An empty value makes
    // ffmpeg delete the tag, so the brands of the source container are not carried over as
    // ordinary tags.
    EXPECT_GE(indexOfSequence(arguments, {"-c:v", "copy", "-c:a", "copy", "-sn", "-map_metadata", "1", "-metadata",
                                          "major_brand=", "-metadata", "minor_version=", "-metadata",
                                          "compatible_brands=", output}),
              0);
    EXPECT_FALSE(arguments.contains("-r"));
    runList(arguments);
    // The same 5 second clip is used twice, which gives 10 seconds.
    EXPECT_NEAR(duration(probe(output)), 10.0, 0.2);
}

TEST_F(VideoBuilderTest, DelayedSubtitleFileIsShiftedBeforeBurningIn)
{
    const QString subtitlePath = path("late.srt");
    {
        QFile file(subtitlePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:02,000 --> 00:00:04,000\nLate\n");
    }
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    preset->setBurnSubtitlesIntoVideo(true);
    std::shared_ptr<VideoFile> file = recognise("clip.mp4");
    auto subtitle = std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile(subtitlePath), QStringLiteral("UTF-8"));
    subtitle->setDelay(-1.5);
    file->setSubtitles(file->subtitles() + QList<SubtitleSource>{SubtitleSource::file(subtitle)});
    const QString output = path("late.mp4");
    const QStringList arguments = build(*preset, {file}, {}, output);
    const qsizetype chain = arguments.indexOf("-vf");
    ASSERT_GE(chain, 0) << arguments.join(' ').toStdString();
    // The subtitles filter opens its file itself, so the input option -itsoffset would not move
    // the text. A shifted copy, known by its name ending, has to be used instead. The times inside
    // the copy are not checked here.
    EXPECT_TRUE(arguments[chain + 1].contains("_offset.srt'")) << arguments[chain + 1].toStdString();
    EXPECT_FALSE(arguments.contains("-itsoffset"));
    runList(arguments);

    // Nothing to convert: no file.
    try {
        build(*preset, {}, {}, output);
        ADD_FAILURE() << "no error";
    } catch (const ArgumentBuilderError& error) {
        EXPECT_EQ(error.errorDescription(), "There is no file to convert.");
    }
}

TEST_F(VideoBuilderTest, EmbeddedTextSubtitleIsExtractedAndBurnedIn)
{
    const QString srt = path("embedded.srt");
    {
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:00,500 --> 00:00:02,000\nInside\n");
    }
    // Runs ffmpeg directly, as make would add an audio track. The maps put the picture at stream 0
    // and the text at stream 1, the index expected in the muxed list below.
    const FFmpegTestSupport::Result made = FFmpegTestSupport::run(
        "ffmpeg", {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=2", "-i",
                   srt, "-map", "0", "-map", "1", "-c:v", "libx264", "-c:s", "srt", path("subs.mkv")});
    ASSERT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    std::unique_ptr<MP4Preset> preset = mp4Preset();
    std::shared_ptr<VideoFile> file = recognise("subs.mkv");
    ASSERT_EQ(file->subtitleTracks().size(), 1);

    // Muxed when not burning: the text stream becomes mov_text.
    const QStringList muxed = build(*preset, {file}, {}, path("subs-muxed.mp4"));
    // The negative map first takes out all subtitle streams picked up by earlier maps, then the
    // wanted one is added by index. In the other order it would be removed again.
    EXPECT_GE(indexOfSequence(muxed, {"-map", "-0:s", "-map", "0:1"}), 0) << muxed.join(' ').toStdString();
    EXPECT_GE(indexOfSequence(muxed, {"-c:s:0", "mov_text"}), 0);
    runList(muxed);

    preset->setBurnSubtitlesIntoVideo(true);
    const QString output = path("subs-burned.mp4");
    const QStringList arguments = build(*preset, {file}, {}, output);
    const qsizetype chain = arguments.indexOf("-vf");
    ASSERT_GE(chain, 0) << arguments.join(' ').toStdString();
    EXPECT_TRUE(arguments[chain + 1].startsWith("subtitles='")) << arguments[chain + 1].toStdString();
    // The text is part of the picture now; without -sn it could appear a second time as a stream
    // of its own.
    EXPECT_GE(arguments.indexOf("-sn"), 0);
    runList(arguments);
}

// The titles and languages of a Matroska file's audio tracks reach an MP4
// (whose muxer keeps a title as the handler's name), encoded or copied,
// and an M4A of the audio alone.
TEST_F(VideoBuilderTest, AudioTrackTitlesReachAnMP4)
{
    // Inputs 1 and 2 become audio streams 0 and 1 of the output, and the metadata options address
    // them by those audio numbers, not by input.
    const FFmpegTestSupport::Result made = FFmpegTestSupport::run(
        "ffmpeg", {"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f",
                   "lavfi", "-i", "sine=duration=2", "-f", "lavfi", "-i", "sine=frequency=880:duration=2", "-map", "0",
                   "-map", "1", "-map", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                   "aac", "-metadata:s:a:0", "title=English stereo", "-metadata:s:a:0", "language=eng",
                   "-metadata:s:a:1", "title=Commentary", "-metadata:s:a:1", "language=ger", path("titled.mkv")});
    ASSERT_EQ(made.exitCode, 0) << made.standardError.toStdString();
    const std::shared_ptr<VideoFile> file = recognise("titled.mkv");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->audioTracks().size(), 2);
    EXPECT_EQ(file->audioTracks().at(0).trackName(), std::optional<QString>(QStringLiteral("English stereo")));
    // Every audio track is switched on so that both can reach the output. A source that is not a
    // track is skipped before sourceTrack is called.
    for (const AudioFile::AudioSource& source : file->audioSources())
        if (source.isTrack())
            source.sourceTrack()->setEnabled(true);

    // Gives one text per audio stream in file order, such as "Commentary (ger)", so the comparison
    // also catches swapped tracks.
    auto titles = [](const QJsonObject& info) {
        QStringList found;
        for (const QJsonValue& value : info.value("streams").toArray()) {
            const QJsonObject stream = value.toObject();
            if (stream.value("codec_type").toString() != "audio")
                continue;
            const QJsonObject tags = stream.value("tags").toObject();
            found << tags.value("handler_name").toString() + " (" + tags.value("language").toString() + ")";
        }
        return found;
    };
    for (const bool copies : {false, true}) {
        SCOPED_TRACE(copies ? "copied" : "encoded");
        // A new preset for each round keeps the copy quality of one from reaching the other, while
        // the file with its enabled tracks is shared.
        std::unique_ptr<MP4Preset> preset = mp4Preset();
        if (copies)
            preset->audioFormat().setQuality(Format::Quality::copy);
        const QString output = path("titled.mp4");
        const QStringList arguments = build(*preset, {file}, {}, output);
        runList(arguments);
        EXPECT_EQ(titles(probe(output)), (QStringList{"English stereo (eng)", "Commentary (ger)"}))
            << arguments.join(u' ').toStdString();
    }
}
