/*
 * Drives AudioFilesArgumentBuilder with made-up audio files and a test preset, and compares the
 * ffmpeg argument list it returns, or the error it throws, with exact expected sequences. Most
 * tests go through build() or buildError(), which wait for the asynchronous builder and hand back
 * a plain value; they read no media, so paths such as /in/song.mp3 need not exist. The last two
 * tests write real sine files, run ffmpeg with the built list and inspect the output with ffprobe.
 * Order matters in the lists, because ffmpeg applies options to the input or output that follows
 * them.
 */
#include "BuilderTestPresets.h"
#include "BuilderTestSupport.h"
#include "FFmpegTestSupport.h"

#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/WAVFormat.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BuilderTestSupport;
using namespace BuilderTestFiles;

namespace {

using Builder = AudioFilesArgumentBuilder<AudioFile, BuilderTestAudioPreset>;

// Blocks until the builder's task finishes, so a test can treat it as an ordinary call; an
// ArgumentBuilderError thrown while building reaches the caller. The preset is taken by reference
// and can serve several builds, while the list of files is handed over. The output path shows up
// as the last argument.
QStringList build(BuilderTestAudioPreset& preset, QList<std::shared_ptr<AudioFile>> files,
                  GroupCustomizations customizations = {}, const QString& output = QStringLiteral("/out/result.m4a"))
{
    Builder builder(preset, std::move(files), std::move(customizations), QUrl::fromLocalFile(output));
    return await(builder.buildArguments());
}

// Turns a thrown ArgumentBuilderError into a value, so a test can check its texts after
// ASSERT_TRUE. An empty optional means the build succeeded; other exception types pass through and
// fail the test.
std::optional<ArgumentBuilderError> buildError(BuilderTestAudioPreset& preset, QList<std::shared_ptr<AudioFile>> files,
                                               GroupCustomizations customizations = {})
{
    try {
        build(preset, std::move(files), std::move(customizations));
    } catch (const ArgumentBuilderError& error) {
        return error;
    }
    return std::nullopt;
}

// Leaves the format at its defaults. An untouched mp3 source is then copied, while the same source
// with a time range goes through libmp3lame, so the name holds only for files that need no change.
std::unique_ptr<AudioFormat> copyingMP3()
{
    auto format = std::make_unique<MP3Format>();
    return format;
}

// Fixes the encoder to ffmpeg's own, so expected lists can name "aac" whatever other encoders the
// installed ffmpeg has. Passing Quality::copy gives the preset that refuses to encode.
std::unique_ptr<AudioFormat> aac(Format::Quality quality = Format::Quality::medium)
{
    auto format = std::make_unique<AACFormat>();
    format->setPreferredEncoder(AACFormat::Encoder::ffmpeg);
    format->setQuality(quality);
    return format;
}

// Low power mode lives in the process-wide settings, so it has to be switched off again even when
// a test ends early. The destructor sets it to false rather than to the earlier value, so nesting
// two of these would end the mode too soon.
class ScopedLowPower final
{
public:
    explicit ScopedLowPower(bool on) { TalvoKitSettings::kit().setLowPowerMode(on); }
    ~ScopedLowPower() { TalvoKitSettings::kit().setLowPowerMode(false); }
};

} // namespace

TEST(AudioFilesArgumentBuilderTest, SingleFileCopyAndLowPower)
{
    BuilderTestAudioPreset preset(copyingMP3());
    auto file = audioFile("/in/song.mp3", {audioTrack("mp3", 44100, 2, 0)}, 10);
    // The whole list is compared, so an added, missing or moved argument fails here. The three
    // empty brand entries clear container tags that the input's metadata would otherwise carry
    // over.
    EXPECT_EQ(build(preset, {file}),
              (QStringList{"-y", "-i", "/in/song.mp3", "-vn", "-c:a:0", "copy", "-map", "0:0", "-map_metadata", "0",
                           "-metadata", "major_brand=", "-metadata", "minor_version=", "-metadata",
                           "compatible_brands=", "/out/result.m4a"}));
    ScopedLowPower lowPower(true);
    const QStringList arguments = build(preset, {file});
    // Only the start is checked: the thread limit has to come right after "-y", ahead of the first
    // input.
    EXPECT_EQ(arguments.mid(0, 3), (QStringList{"-y", "-threads", "1"}));
}

TEST(AudioFilesArgumentBuilderTest, TrimmedFileIsEncodedWithOneFilterChain)
{
    BuilderTestAudioPreset preset(copyingMP3());
    auto file = audioFile("/in/song.mp3", {audioTrack("mp3", 44100, 2, 0)}, 30);
    // A start of 12.34 is written with one decimal, as "12.3", and the length of 5 as "5.0". Both
    // follow "-i", so ffmpeg treats them as output options and decodes up to the start point.
    file->setTimeRange(TimeRange(12.34, 5));
    GroupCustomizations customizations;
    // Volume steps become decibels at 0.2 dB each, so 10 gives "+2.00dB"; speed is a percentage,
    // so 150 gives "atempo=1.50".
    customizations.audioVolumeAdjustment = 10;
    customizations.speedAdjustment = 150;
    const QStringList arguments = build(preset, {file}, customizations);
    EXPECT_EQ(arguments.mid(1, 6), (QStringList{"-i", "/in/song.mp3", "-ss", "12.3", "-t", "5.0"}));
    EXPECT_GE(indexOfSequence(arguments, {"-c:a:0", "libmp3lame"}), 0) << arguments.join(' ').toStdString();
    EXPECT_GE(indexOfSequence(arguments, {"-filter:a:0", "volume=+2.00dB,atempo=1.50"}), 0);
    // ffmpeg uses one filter chain per output stream and a later option replaces an earlier one,
    // so volume and speed must share a single option, whichever spelling it uses.
    EXPECT_EQ(arguments.count("-filter:a:0") + arguments.count("-af") + arguments.count("-filter:a"), 1);
}

TEST(AudioFilesArgumentBuilderTest, ChannelsPanAndFrequencies)
{
    struct Case
    {
        int sourceChannels;
        AudioFormat::Channels channels;
        std::optional<QString> expectedCount; // none: the format's maximum
        std::optional<QString> pan;
    };
    // Six channels to stereo rely on "-ac" alone, and so does mono to mono. Stereo to surround
    // needs a pan filter that derives the extra channels from the two existing ones, and a
    // 12-channel source keeps just its first two through pan.
    const Case cases[] = {
        {6, AudioFormat::Channels::stereo, "2", std::nullopt},
        {2, AudioFormat::Channels::surround, "6",
         QStringLiteral("pan=5.1(side)|FL=FL|FR=FR|FC=0.2*FR+0.2*FL|LFE<FR+FL|SL=FL|SR=FR")},
        {12, AudioFormat::Channels::asSource, std::nullopt, QStringLiteral("pan=stereo|c0=c0|c1=c1")},
        {1, AudioFormat::Channels::mono, "1", std::nullopt},
    };
    for (const Case& testCase : cases) {
        auto format = aac();
        format->setChannels(testCase.channels);
        // Read from the format before it is moved into the preset below. For the 12-channel source
        // the expected count is 12 or the format's maximum, whichever is smaller.
        const QString expectedCount =
            testCase.expectedCount.value_or(QString::number(std::min(12, format->maximumNumberOfChannels())));
        GroupCustomizations customizations;
        // At 0.2 dB a step, -7 becomes "-1.40dB". Having a volume change in each case shows that
        // pan, when present, comes before volume in the same chain.
        customizations.audioVolumeAdjustment = -7;
        BuilderTestAudioPreset preset(std::move(format));
        auto file = audioFile("/in/a.wav", {audioTrack("pcm_s16le", 48000, testCase.sourceChannels, 0)}, 5);
        const QStringList arguments = build(preset, {file}, customizations);
        EXPECT_GE(indexOfSequence(arguments, {"-ac:a:0", expectedCount}), 0)
            << arguments.join(' ').toStdString();
        const QString chain = testCase.pan ? *testCase.pan + QStringLiteral(",volume=-1.40dB") : QStringLiteral("volume=-1.40dB");
        EXPECT_GE(indexOfSequence(arguments, {"-filter:a:0", chain}), 0) << arguments.join(' ').toStdString();
    }

    // 48000 is 3900 away from 44100 and 16000 away from 32000, so the first wins.
    EXPECT_EQ(AudioArguments::nearestFrequency(48000, {44100, 32000}), 44100);
    // A tie: 38050 is 6050 away from both candidates, and the result is the lower one, which is
    // also the later in the list.
    EXPECT_EQ(AudioArguments::nearestFrequency(38050, {44100, 32000}), 32000);
}

TEST(AudioFilesArgumentBuilderTest, StreamMetadataAndDisabledSources)
{
    BuilderTestAudioPreset preset(aac());
    // The last argument is the track's number in the input, used in "-map 0:1" and "-map 0:2".
    // Metadata options count output audio streams from zero instead, so this track is "a:0" there.
    AudioTrack named = audioTrack("aac", 44100, 2, 1);
    named.setTrackName(QStringLiteral("Commentary"));
    // The language is looked up by its two-letter code, but the stream tag expects the
    // three-letter form "ger".
    named.setLanguage(*Language::allLanguagesCodeMap().constFind("de"));
    AudioTrack empty = audioTrack("aac", 44100, 2, 2);
    empty.setTrackName(QString());
    auto file = audioFile("/in/a.m4a", {named, empty}, 5);
    const QStringList arguments = build(preset, {file});
    EXPECT_GE(indexOfSequence(arguments, {"-metadata:s:a:0", "language=ger", "-metadata:s:a:0", "title=Commentary"}), 0);
    // A track with neither name nor language must produce no metadata option at all, not an empty
    // title.
    EXPECT_FALSE(arguments.join(' ').contains("-metadata:s:a:1"));
    EXPECT_GE(indexOfSequence(arguments, {"-map", "0:1", "-map", "0:2", "-map_metadata", "0"}), 0);

    // The sources belong to the shared file object, so disabling their tracks here is seen by the
    // next build. With no track left to map, the builder has to throw instead of returning a list
    // without streams.
    for (const AudioFile::AudioSource& source : file->audioSources())
        source.sourceTrack()->setEnabled(false);
    const std::optional<ArgumentBuilderError> error = buildError(preset, {file});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), "The file has no enabled audio or video stream to convert.");
}

TEST(AudioFilesArgumentBuilderTest, CopyQualityCopiesEveryMappedStreamWithoutAskingTheRegistry)
{
    // Neither ac3 nor dts matches the preset's AAC format, yet both are copied: with Quality::copy
    // the source codec does not matter, and each mapped stream gets its own "-c:a:N copy".
    BuilderTestAudioPreset preset(aac(Format::Quality::copy));
    auto file = audioFile("/in/a.mkv", {audioTrack("ac3", 48000, 6, 1), audioTrack("dts", 48000, 6, 2)}, 5);
    EXPECT_EQ(build(preset, {file}),
              (QStringList{"-y", "-i", "/in/a.mkv", "-vn", "-c:a:0", "copy", "-c:a:1", "copy", "-map", "0:1", "-map",
                           "0:2", "-map_metadata", "0", "-metadata", "major_brand=", "-metadata", "minor_version=", "-metadata",
                           "compatible_brands=", "/out/result.m4a"}));
}

TEST(AudioFilesArgumentBuilderTest, CoverPictureOfAnAIFFOutput)
{
    BuilderTestAudioPreset preset(std::make_unique<WAVFormat>(), true);
    // The cover is a still picture stored as a video track with number 1, so it is mapped as "0:1"
    // after the audio. It comes in as mjpeg and leaves as png, and "-vn" must be absent or ffmpeg
    // would drop it.
    VideoTrack::Values cover;
    cover.format = QStringLiteral("mjpeg");
    cover.resolution = Resolution(300, 300);
    cover.trackNumber = 1;
    auto file = audioFile("/in/a.mp3", {audioTrack("mp3", 44100, 2, 0)}, 5, {VideoTrack(cover)});
    const QStringList arguments = build(preset, {file});
    EXPECT_GE(indexOfSequence(arguments, {"-c:v", "png"}), 0);
    EXPECT_FALSE(arguments.contains("-vn"));
    EXPECT_GE(indexOfSequence(arguments, {"-map", "0:0", "-map", "0:1", "-map_metadata"}), 0);
}

TEST(AudioFilesArgumentBuilderTest, StitchingByFilterAndDemuxerDecisions)
{
    BuilderTestAudioPreset preset(aac());
    // Three different codecs rule out joining by demuxer, so the builder has to decode the inputs
    // and join them in a filter graph.
    QList<std::shared_ptr<AudioFile>> files{audioFile("/in/0.wav", {audioTrack("pcm_s16le", 44100, 1, 0)}, 10.5),
                                            audioFile("/in/1.mp3", {audioTrack("mp3", 44100, 1, 0)}, 20),
                                            audioFile("/in/2.flac", {audioTrack("flac", 44100, 1, 0)}, 5.25)};
    GroupCustomizations customizations;
    customizations.generateChapters = false;
    const QStringList arguments = build(preset, files, customizations);
    // Each input contributes its first audio stream, n matches the number of files, and the joined
    // result is labelled "[a]" and mapped by that label. The queue size of 40000 is what appears
    // when the customizations set none.
    EXPECT_GE(indexOfSequence(arguments, {"-filter_complex", "[0:a:0] [1:a:0] [2:a:0] concat=n=3:v=0:a=1[a]", "-map",
                                          "[a]", "-max_muxing_queue_size", "40000", "-vn", "-c:a:0", "aac"}),
              0)
        << arguments.join(' ').toStdString();
    customizations.maximumMuxingQueueSize = 1024;
    customizations.generateChapters = true;
    const QStringList chaptered = build(preset, files, customizations);
    const qsizetype chapterInput = indexOfSequence(chaptered, {"-map_metadata", "0", "-map_chapters", "3"});
    // Index 0 is "-y", three inputs take 1 to 6, and the chapter input takes 7 and 8, so the
    // metadata options start at 9. Inputs count from zero, which makes the chapters input number
    // 3.
    EXPECT_EQ(chapterInput, 9) << chaptered.join(' ').toStdString();
    EXPECT_GE(indexOfSequence(chaptered, {"-max_muxing_queue_size", "1024"}), 0);

    BuilderTestAudioPreset mp3Preset(copyingMP3());
    QList<std::shared_ptr<AudioFile>> mp3s{audioFile("/in/a.mp3", {audioTrack("mp3", 44100, 2, 0)}, 1),
                                           audioFile("/in/b.mp3", {audioTrack("mp3", 44100, 2, 0)}, 1)};
    const QUrl mp3Output = QUrl::fromLocalFile("/out/x.mp3");
    // Asks only for the decision and builds no arguments. Its parameters hide the outer files and
    // customizations, so each call below depends on nothing but what it passes.
    const auto canDemux = [&](QList<std::shared_ptr<AudioFile>> files, const GroupCustomizations& customizations) {
        return Builder(mp3Preset, std::move(files), customizations, mp3Output).canStitchWithConcatDemuxer();
    };
    const GroupCustomizations plain;
    GroupCustomizations disabled;
    disabled.disableConcatStitching = true;
    EXPECT_TRUE(canDemux(mp3s, plain));
    EXPECT_FALSE(canDemux(mp3s, disabled));
    // The demuxer is refused for a single file, for differing codecs and for a file without audio;
    // two mp3 files with equal parameters are accepted unless stitching this way is disabled.
    EXPECT_FALSE(canDemux({mp3s[0]}, plain));
    EXPECT_FALSE(canDemux({mp3s[0], audioFile("/in/c.aac", {audioTrack("aac", 44100, 2, 0)}, 1)}, plain));
    EXPECT_FALSE(canDemux({mp3s[0], audioFile("/in/silent.mp3", {}, 1)}, plain));

    // The mixed files need the filter graph, which requires encoding, so a copy preset cannot
    // serve them. The message quotes the name of the test preset.
    BuilderTestAudioPreset copyPreset(aac(Format::Quality::copy));
    const std::optional<ArgumentBuilderError> error = buildError(copyPreset, files);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(),
              "Stitching multiple files is not compatible with the Copy option used by the preset 'Test Audio'.");
    EXPECT_EQ(error->failureReason(), "Select a different preset or modify the current one.");
}

TEST(AudioFilesArgumentBuilderTest, MissingEncoderIsCodecUnavailable)
{
    // Names an encoder that no ffmpeg lists, so the lookup fails on any machine. The error must
    // carry that encoder name as well as the user-facing texts.
    class MissingFormat final : public AudioFormat
    {
    public:
        QString formatIdentifier() const override { return QStringLiteral("test.missing"); }
        QString name() const override { return QStringLiteral("Missing"); }
        QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("no_such_encoder"); }
    };
    BuilderTestAudioPreset preset(std::make_unique<MissingFormat>());
    auto file = audioFile("/in/a.wav", {audioTrack("pcm_s16le", 44100, 2, 0)}, 1);
    file->setTimeRange(TimeRange(0, 0.5)); // a trimmed file is always encoded
    const std::optional<ArgumentBuilderError> error = buildError(preset, {file});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ArgumentBuilderError::Kind::codecUnavailable);
    EXPECT_EQ(error->name(), "no_such_encoder");
    EXPECT_EQ(error->errorDescription(), "The audio or video codec required for this conversion is not available.");
    EXPECT_EQ(error->failureReason(), "Install additional components in Settings → Binaries.");
}

namespace {

// Runs ffmpeg with a built list (the program is not part of it).
FFmpegTestSupport::Result runBuilt(const QStringList& arguments)
{
    // "-nostdin" keeps ffmpeg from reading the test runner's input.
    return FFmpegTestSupport::run("ffmpeg", QStringList{"-hide_banner", "-nostdin"} + arguments);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If ffprobe prints
// no valid JSON the object is empty, and the caller's own checks on it then fail.
QJsonObject probe(const QString& path)
{
    const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
        "ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", "-show_chapters", path});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return QJsonDocument::fromJson(result.standardOutput.toUtf8()).object();
}

// Without codec arguments ffmpeg picks the encoder from the file extension. Returns the path it
// was given, so the call can sit inside audioFile().
QString makeSine(const QString& path, double seconds, const QStringList& codec = {})
{
    const FFmpegTestSupport::Result result = FFmpegTestSupport::run(
        "ffmpeg", QStringList{"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i",
                              QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)} +
                      codec + QStringList{path});
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return path;
}

} // namespace

TEST(AudioFilesArgumentBuilderTest, StitchedWAVsGetTheirChaptersWithRealFFmpeg)
{
    QTemporaryDir folder;
    QList<std::shared_ptr<AudioFile>> files;
    // The names hold a quote, a line break and the characters =, ; and #, which have a meaning in
    // ffmpeg's metadata format and must be escaped for the titles to survive.
    const QList<std::pair<QString, double>> inputs{
        {"one's.wav", 10.5}, {"two\nlines.wav", 20}, {"three=3; #.wav", 5.25}};
    for (const auto& [name, seconds] : inputs)
        files.append(audioFile(makeSine(folder.filePath(name), seconds), {audioTrack("pcm_s16le", 44100, 1, 0)}, seconds));
    BuilderTestAudioPreset preset(aac());
    const QString output = folder.filePath("stitched.m4a");
    const QStringList arguments = build(preset, files, {}, output);
    const FFmpegTestSupport::Result result = runBuilt(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QJsonArray chapters = probe(output).value("chapters").toArray();
    ASSERT_EQ(chapters.size(), 3);
    // Each chapter starts where the previous one ends: 0 + 10.5, then + 20 = 30.5, then + 5.25 =
    // 35.75.
    const double bounds[][2] = {{0, 10.5}, {10.5, 30.5}, {30.5, 35.75}};
    for (int index = 0; index < 3; ++index) {
        const QJsonObject chapter = chapters[index].toObject();
        EXPECT_NEAR(chapter.value("start_time").toString().toDouble(), bounds[index][0], 0.001);
        EXPECT_NEAR(chapter.value("end_time").toString().toDouble(), bounds[index][1], 0.001);
    }
    // The title is the file name without its extension, line break included.
    EXPECT_EQ(chapters[1].toObject().value("tags").toObject().value("title").toString(), "two\nlines");
    EXPECT_EQ(chapters[2].toObject().value("tags").toObject().value("title").toString(), "three=3; #");
    EXPECT_NEAR(probe(output).value("format").toObject().value("duration").toString().toDouble(), 35.75, 0.1);
}

TEST(AudioFilesArgumentBuilderTest, SameCodecMP3sTakeTheConcatDemuxerWithAwkwardNames)
{
    QTemporaryDir folder;
    // Both inputs are encoded alike, since joining by demuxer copies packets and needs matching
    // streams.
    const QStringList codec{"-c:a", "libmp3lame", "-b:a", "128k"};
    auto first = audioFile(makeSine(folder.filePath("it's.mp3"), 2, codec), {audioTrack("mp3", 44100, 1, 0)}, 2);
    auto second = audioFile(makeSine(folder.filePath("new\nline.mp3"), 3, codec), {audioTrack("mp3", 44100, 1, 0)}, 3);
    BuilderTestAudioPreset preset(copyingMP3());
    const QString output = folder.filePath("joined.mp3");
    const QStringList arguments = build(preset, {first, second}, {}, output);
    // "-safe 0" lets the concat demuxer accept absolute paths and unusual file names. ASSERT stops
    // the test here if another way of joining was chosen.
    ASSERT_EQ(arguments.mid(1, 4), (QStringList{"-f", "concat", "-safe", "0"}));
    EXPECT_EQ(arguments.last(), output);
    // The concat list is input 0 however many files it names, so the metadata comes from input 1.
    EXPECT_GE(indexOfSequence(arguments, {"-vn", "-c:a", "copy", "-sn", "-map_metadata", "1"}), 0);
    const FFmpegTestSupport::Result result = runBuilt(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QJsonObject info = probe(output);
    // 2 + 3 seconds; the tolerance leaves room for the padding that mp3 frames add at each file's
    // ends.
    EXPECT_NEAR(info.value("format").toObject().value("duration").toString().toDouble(), 5, 0.15);
    EXPECT_EQ(info.value("chapters").toArray().size(), 2);
}
