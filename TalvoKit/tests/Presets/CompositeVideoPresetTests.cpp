/*
 * Checks presets that do more than re-encode one clip: HAP and uncompressed AVI with their fixed
 * containers, colour replacement through a filter graph, and a still picture joined with a sound.
 * The tests generate their media with FFmpeg, let the preset build the arguments, compare these
 * with literal values and then run them and probe the streams. Input numbers and stream order
 * matter throughout, since the mappings refer to them. Error cases stop at the build and run
 * nothing.
 */
#include "VideoPresetTestSupport.h"

#include "TalvoKit/Arguments/AudioToVideoArgumentBuilder.h"
#include "TalvoKit/Arguments/ColorReplacementArgumentBuilder.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/PCMFormat.h"
#include "TalvoKit/Formats/HAPFormat.h"
#include "TalvoKit/Formats/Image/RAWFormat.h"
#include "TalvoKit/Imaging/VipsImaging.h"
#include "TalvoKit/Presets/AudioToVideoPreset.h"
#include "TalvoKit/Presets/ColorReplacementPreset.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/tests/ScopedHook.h"

#include <QImage>
#include <QTemporaryDir>

using namespace VideoPresetTestSupport;

namespace {

// Replaces the machine's processor count, on which the HAP chunk count depends.
int eightProcessors()
{
    return 8;
}

// The colour of one pixel of the first frame of a video, as RGB.
QColor frameColor(const QString& video, const QString& folder, int x, int y)
{
    // PNG stores the decoded colours without loss. Each call writes the same file name, so calls
    // that share a folder must run one after the other.
    const QString still = folder + QStringLiteral("/frame.png");
    makeMedia({QStringLiteral("-i"), video, QStringLiteral("-frames:v"), QStringLiteral("1")}, still);
    return QImage(still).pixelColor(x, y);
}

bool isNear(const QColor& color, int red, int green, int blue)
{
    // Conversion to YUV and lossy coding shift colours a little, so each channel may be off by up
    // to 23. Against 255, 0, 0 a red of 232 still passes and one of 231 does not.
    return std::abs(color.red() - red) < 24 && std::abs(color.green() - green) < 24 && std::abs(color.blue() - blue) < 24;
}

} // namespace

TEST(HAPAndAVIPresets, FormatsContainersAndRealOutputs)
{
    // Has to be in place before the preset is made. Eight processors give the 4 chunks expected
    // below, whatever machine runs the test.
    ScopedHook<HAPPreset::ProcessorCount> processors(&HAPPreset::setProcessorCount, &eightProcessors);
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("clip.mp4"));
    makeVideoWithSound(input, QStringLiteral("320x240"), 10, 1);
    auto clip = recogniseAs(input);
    ASSERT_TRUE(clip);

    auto hapPreset = PresetClass::of<HAPPreset>().make();
    auto& hap = dynamic_cast<VideoPreset&>(*hapPreset);
    auto& hapFormat = dynamic_cast<HAPFormat&>(hap.videoFormat());
    EXPECT_EQ(hapFormat.chunks(), 4);
    EXPECT_EQ(hapFormat.format(), HAPFormat::Format::hapQ);
    EXPECT_TRUE(hapFormat.useCompressor());
    // The byte order set here is what the probe reports below as pcm_s16be; little-endian samples
    // would show as pcm_s16le.
    EXPECT_TRUE(dynamic_cast<PCMFormat&>(hap.audioFormat()).usesBigEndian());
    EXPECT_EQ(hap.supportedContainers(), QList<Format::Container>{Format::Container::mov});
    const QString hapOutput = folder.filePath(QStringLiteral("hap.mov"));
    const QStringList hapArguments = buildOrFail(*hapPreset, {clip}, hapOutput);
    EXPECT_EQ(valueAfter(hapArguments, QStringLiteral("-chunks")), QStringList{"4"});
    ASSERT_TRUE(runFFmpeg(hapArguments));
    EXPECT_EQ(streamSummary(hapOutput), (QStringList{"video:hap", "audio:pcm_s16be"}));

    auto aviPreset = PresetClass::of<AVIUncompressedPreset>().make();
    auto& avi = dynamic_cast<VideoPreset&>(*aviPreset);
    // These casts are to pointers, so a wrong format type gives null and a failed expectation, and
    // the test goes on.
    EXPECT_TRUE(dynamic_cast<RAWFormat*>(&avi.videoFormat()));
    EXPECT_TRUE(dynamic_cast<MP3Format*>(&avi.audioFormat()));
    EXPECT_EQ(avi.supportedContainers(), QList<Format::Container>{Format::Container::avi});
    const QString aviOutput = folder.filePath(QStringLiteral("raw.avi"));
    ASSERT_TRUE(runFFmpeg(buildOrFail(*aviPreset, {clip}, aviOutput)));
    EXPECT_EQ(streamSummary(aviOutput), (QStringList{"video:rawvideo", "audio:mp3"}));
}

TEST(ColorReplacementPreset, GreenSquareTakesTheTargetColourAndStreamsAreCopied)
{
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("square.mov"));
    const QString subtitles = folder.filePath(QStringLiteral("square.srt"));
    QFile srt(subtitles);
    ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
    srt.write("1\n00:00:00,000 --> 00:00:00,900\nA green square\n");
    // Closing writes out the buffered text; FFmpeg opens the file by its path in the next step.
    srt.close();
    // Four inputs become one file: a grey picture with a green square from 100,60 to 219,179, two
    // sine tones and the subtitles. The maps fix the stream order as 0 video, 1 and 2 audio, 3
    // subtitles, which the mappings checked below rely on.
    makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("color=c=gray:size=320x240:rate=10:duration=1,drawbox=x=100:y=60:w=120:h=120:color=0x00FF00:t=fill"),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1"),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("sine=frequency=880:duration=1"), QStringLiteral("-i"), subtitles, QStringLiteral("-map"),
               QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"),
               QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3:s"), QStringLiteral("-c:v"),
               QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
               QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-c:s"), QStringLiteral("mov_text"),
               QStringLiteral("-t"), QStringLiteral("1")},
              input);
    auto clip = recogniseAs(input);
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->audioTracks().size(), 2);
    ASSERT_EQ(clip->subtitleTracks().size(), 1);

    auto made = PresetClass::of<ColorReplacementPreset>().make();
    auto& preset = dynamic_cast<ColorReplacementPreset&>(*made);
    // The test changes the target and the tolerance only; the green that is searched for comes
    // from standard() and shows up in the filter as 00FF00FF.
    ImageColorReplacement replacement = ImageColorReplacement::standard();
    replacement.targetColor = QColor(255, 0, 0);
    replacement.tolerance = 60;
    preset.setColorReplacement(replacement);
    const QString output = folder.filePath(QStringLiteral("replaced.mov"));
    const QStringList arguments = buildOrFail(preset, {clip}, output);
    // Input 0 is a plane of the target colour and input 1 is the clip. The key makes green pixels
    // of the clip transparent, and laying the clip over the plane lets the target colour show
    // through there. The tolerance of 60 appears as 0.24.
    EXPECT_EQ(valueAfter(arguments, QStringLiteral("-filter_complex")),
              QStringList{"[1:v]colorkey=00FF00FF:0.24[ckout];[0:v][ckout]overlay[out]"});
    // The first input is the generated plane. It must have the clip's size, because overlay does
    // not scale: a smaller plane would cut the output down.
    const QString plane = arguments.at(arguments.indexOf(QStringLiteral("-i")) + 1);
    EXPECT_EQ(QImage(plane).size(), QSize(320, 240));
    QStringList maps;
    // Starts behind the argument that is exactly "[out]"; the filter text merely contains it and
    // does not match. From there the list holds pairs of option and value up to the output path,
    // so the loop steps by two and stops before the last entry. Stream 1:0 is missing from the
    // result because the picture comes from the filter.
    for (qsizetype index = arguments.indexOf(QStringLiteral("[out]")) + 1; index < arguments.size() - 1; index += 2)
        maps << arguments.at(index + 1);
    EXPECT_EQ(maps, (QStringList{"1:1", "1:2", "1:3"}));
    EXPECT_FALSE(arguments.contains(QStringLiteral("-pix_fmt")));
    ASSERT_TRUE(runFFmpeg(arguments));
    EXPECT_EQ(streamSummary(output), (QStringList{"video:prores", "audio:aac", "audio:aac", "subtitle:mov_text"}));
    // The first point lies inside the square and must be red. The second lies outside and must
    // still be grey, which shows that the key did not catch other colours.
    EXPECT_TRUE(isNear(frameColor(output, folder.path(), 160, 120), 255, 0, 0));
    EXPECT_TRUE(isNear(frameColor(output, folder.path(), 20, 20), 128, 128, 128));

    // A target with an alpha of 128 needs a pixel format with an alpha channel; the opaque red
    // above gets no "-pix_fmt" at all. Only the arguments are checked here.
    replacement.targetColor = QColor(0, 0, 255, 128);
    preset.setColorReplacement(replacement);
    const QStringList translucent = buildOrFail(preset, {clip}, output);
    EXPECT_EQ(valueAfter(translucent, QStringLiteral("prores"), 2), (QStringList{"-pix_fmt", "yuva444p10le"}));

    // No frame size: a clear error, not a list FFmpeg cannot run.
    auto sizeless = fakeVideo(QStringLiteral("/in/x.mov"), Resolution(0, 0));
    EXPECT_TRUE(build(preset, {sizeless}, output).errorAs<ArgumentBuilderError>().has_value());

    // Stored replacements of the wrong kind load the default.
    PersistedDictionary stored = preset.dictionaryRepresentation();
    stored.insert(QStringLiteral("ColorReplacement"), QStringLiteral("red"));
    auto restored = PresetClass::of<ColorReplacementPreset>().make(stored);
    EXPECT_EQ(dynamic_cast<ColorReplacementPreset&>(*restored).colorReplacement(), ImageColorReplacement::standard());
}

TEST(AudioToVideoPreset, PictureAndAudioBecomeAStillVideo)
{
    QTemporaryDir folder;
    const QString picturePath = folder.filePath(QStringLiteral("picture.png"));
    QImage image(1000, 800, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    ASSERT_TRUE(image.save(picturePath));
    const QString aacPath = folder.filePath(QStringLiteral("sine.m4a"));
    makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=12.2"),
               QStringLiteral("-c:a"), QStringLiteral("aac")},
              aacPath);
    const QString mp3Path = folder.filePath(QStringLiteral("sine.mp3"));
    makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=3"),
               QStringLiteral("-c:a"), QStringLiteral("libmp3lame")},
              mp3Path);
    auto picture = recogniseAs<PictureFile>(picturePath);
    auto aac = recogniseAs<AudioFile>(aacPath);
    auto mp3 = recogniseAs<AudioFile>(mp3Path);
    ASSERT_TRUE(picture && aac && mp3);

    // The preset holds one half of the video and the conversion supplies the other. Holding a
    // picture, it accepts audio and refuses a second picture.
    AudioToVideoPreset withPicture(picture, 192);
    EXPECT_EQ(withPicture.name(), QStringLiteral("Create video with 'picture.png'"));
    EXPECT_TRUE(withPicture.canHandleMedia(MediaFile::FileType::audio));
    EXPECT_FALSE(withPicture.canHandleMedia(MediaFile::FileType::picture));
    const QString output = folder.filePath(QStringLiteral("video.mp4"));
    const QStringList arguments = buildOrFail(withPicture, {aac}, output);
    // Thirteen frames spread over the 12.2 s of the sound.
    EXPECT_EQ(arguments, (QStringList{"-y", "-loop", "1", "-i", picturePath, "-i", aacPath, "-t", "12.200", "-r", "13000/12200",
                                      "-map", "0:0", "-map", "1:0", "-s", "1000x800", "-aspect", "1000:800",
                                      "-pix_fmt", "yuv420p", "-color_range", "pc", "-c:v", "libx264", "-profile:v",
                                      "baseline", "-tune", "stillimage", "-c:a", "copy", "-shortest", output}));
    ASSERT_TRUE(runFFmpeg(arguments));
    const QJsonArray made = streams(output);
    EXPECT_EQ(streamSummary(output), (QStringList{"video:h264", "audio:aac"}));
    // The probe reports the rate in lowest terms: 13000/12200 divided by 200 is 65/61.
    EXPECT_EQ(made.first()[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("65/61"));
    // The picture ends with the sound, not up to a second after it.
    ASSERT_EQ(made.size(), 2);
    EXPECT_NEAR(made.at(0)[QStringLiteral("duration")].toString().toDouble(),
                made.at(1)[QStringLiteral("duration")].toString().toDouble(), 0.05);
    EXPECT_NEAR(made.at(0)[QStringLiteral("duration")].toString().toDouble(), 12.2, 0.05);

    // The picture held by the preset is still input 0; MP3 becomes AAC.
    AudioToVideoPreset withAudio(mp3, 160);
    const QStringList reencoded = buildOrFail(withAudio, {picture}, output);
    EXPECT_EQ(valueAfter(reencoded, QStringLiteral("-i")), QStringList{picturePath});
    EXPECT_EQ(valueAfter(reencoded, QStringLiteral("-c:a"), 3), (QStringList{"aac", "-b:a", "160k"}));
    ASSERT_TRUE(runFFmpeg(reencoded));
    EXPECT_EQ(streamSummary(output), (QStringList{"video:h264", "audio:aac"}));

    // Wide pictures shrink to 4096 with their shape kept: 2000 * 4096 / 5000 is 1638.4, which
    // becomes 1638. Odd sides lose one pixel, as yuv420p needs even ones, so 801x601 becomes
    // 800x600. A single pixel is left with 0x0.
    EXPECT_EQ(AudioToVideoArguments::frameSize(Resolution(5000, 2000)), Resolution(4096, 1638));
    EXPECT_EQ(AudioToVideoArguments::frameSize(Resolution(801, 601)), Resolution(800, 600));
    EXPECT_EQ(AudioToVideoArguments::frameSize(Resolution(1, 1)), Resolution(0, 0));
    // Calling the builder directly lets the test play a machine without libx264 on one that has
    // it. The struct gets a raw pointer to the sound, so mp3 must outlive it.
    AudioToVideoArguments::Inputs inputs{picturePath, mp3.get(), Resolution(0, 0), true, false, 128, QString()};
    try {
        // The line after this call is reached only if nothing was thrown, and then fails the test.
        AudioToVideoArguments::arguments(inputs, output);
        ADD_FAILURE() << "no libx264 must fail";
    } catch (const ArgumentBuilderError& error) {
        EXPECT_EQ(error, ArgumentBuilderError::codecUnavailable(QStringLiteral("libx264")));
    }
    inputs.hasLibx264 = true;
    const QStringList lowPower = AudioToVideoArguments::arguments(inputs, output);
    EXPECT_EQ(lowPower.mid(0, 4), (QStringList{"-y", "-threads", "1", "-loop"}));
    // The frame size in these inputs is 0x0, which leaves the size option out instead of passing
    // "0x0" to FFmpeg.
    EXPECT_FALSE(lowPower.contains(QStringLiteral("-s")));
}

TEST(AudioToVideoPreset, HEICPictureGoesThroughATemporaryPNG)
{
    // libvips must be started before the image calls below.
    ASSERT_TRUE(VipsImaging::start());
    QTemporaryDir folder;
    // The suffix is in capitals, so the preset has to accept it like the lower-case one used
    // further down.
    const QString heic = folder.filePath(QStringLiteral("photo.HEIC"));
    // Starts from black and adds 200, 30 and 30 to the three bands. linear() yields floating-point
    // pixels, so the cast brings them back to 8 bits before saving.
    vips::VImage::black(64, 48, vips::VImage::option()->set("bands", 3))
        .linear({1, 1, 1}, {200, 30, 30})
        .cast(VIPS_FORMAT_UCHAR)
        .heifsave(QFile::encodeName(heic).constData(), vips::VImage::option()->set("compression", VIPS_FOREIGN_HEIF_COMPRESSION_HEVC));
    const QString sound = folder.filePath(QStringLiteral("sound.m4a"));
    makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2"),
               QStringLiteral("-c:a"), QStringLiteral("aac")},
              sound);
    auto audio = recogniseAs<AudioFile>(sound);
    ASSERT_TRUE(audio);
    auto picture = std::make_shared<PictureFile>(QUrl::fromLocalFile(heic), true);
    AudioToVideoPreset preset(picture, 128);
    const QStringList arguments = buildOrFail(preset, {audio}, folder.filePath(QStringLiteral("out.mp4")));
    // value(0) gives an empty string if there is no "-i", so the checks below fail cleanly instead
    // of reading past the end.
    const QString input = valueAfter(arguments, QStringLiteral("-i")).value(0);
    EXPECT_TRUE(input.endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(input.startsWith(TemporaryDirectoryManager::temporaryDirectoryPath()));
    // The PNG must outlive the build, since FFmpeg opens it only when the arguments are run.
    EXPECT_EQ(QImage(input).size(), QSize(64, 48));
    ASSERT_TRUE(runFFmpeg(arguments));

    // An unreadable HEIC picture gives the builder's text.
    const QString broken = folder.filePath(QStringLiteral("broken.heic"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // Making a preset with a broken picture succeeds; the failure shows when the arguments are
    // built and the conversion to PNG is tried.
    AudioToVideoPreset brokenPreset(std::make_shared<PictureFile>(QUrl::fromLocalFile(broken), true), 128);
    const TaskOutcome<QStringList> outcome = build(brokenPreset, {audio}, folder.filePath(QStringLiteral("x.mp4")));
    ASSERT_TRUE(outcome.errorAs<ArgumentBuilderError>().has_value());
    // Compared letter by letter, so the builder's text and this line have to change together.
    EXPECT_EQ(outcome.errorAs<ArgumentBuilderError>()->errorDescription(),
              QStringLiteral("Failed to convert HEIC into intermidiary file."));
}
