/*
 * Checks the presets that turn a video into an animated PNG, WebP, AVIF or GIF. Some tests
 * generate a short clip, let the preset build its argument list, run FFmpeg with it and probe the
 * file that comes out. Others use a made-up video whose path need not exist, because they look at
 * nothing but the arguments or the format's stored values. The tests share no state: each makes
 * its own presets, and its own temporary folder where files are written.
 */
#include "PresetTestSupport.h"
#include "VideoPresetTestSupport.h"

#include "TalvoKit/Arguments/AnimatedImageArgumentBuilders.h"
#include "TalvoKit/Presets/AnimatedImagePresets.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QFile>
#include <QTemporaryDir>

using namespace VideoPresetTestSupport;

namespace {

// Path and size are fixed, so cases differ by colour space alone. The qualified call picks the
// shared helper; without the namespace name it could resolve to this function.
std::shared_ptr<VideoFile> fakeVideo(std::optional<QString> colorspace)
{
    return VideoPresetTestSupport::fakeVideo(QStringLiteral("/in/clip.mp4"), Resolution(640, 360), std::move(colorspace));
}

} // namespace

// A 3 s clip becomes each animated picture, with frames and no audio.
TEST(AnimatedImagePresets, ClipBecomesAnimationsWithFramesAndNoAudio)
{
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("clip.mp4"));
    makeVideoWithSound(input, QStringLiteral("160x120"), 10, 3);
    auto clip = recogniseAs(input);
    ASSERT_TRUE(clip);

    struct Case
    {
        const PresetClass* presetClass;
        QString codec;
    } cases[] = {{&PresetClass::of<APNG::Preset>(), QStringLiteral("video:apng")},
                 {&PresetClass::of<WebPAnimation::Preset>(), QStringLiteral("video:webp")},
                 {&PresetClass::of<AVIFAnimation::Preset>(), QStringLiteral("video:av1")}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.presetClass->className().toStdString());
        auto preset = testCase.presetClass->make();
        const QString output = folder.filePath(QStringLiteral("out.") + *preset->pathExtension());
        const QStringList arguments = buildOrFail(*preset, {clip}, output);
        EXPECT_EQ(arguments.last(), output);
        // After "-i" the name chooses the WebP encoder, which is fine; before it, it would choose
        // a decoder. The contains() test comes first because indexOf() gives -1 for a missing
        // name, which is smaller than the position of "-i" and would fail the APNG and AVIF cases.
        EXPECT_FALSE(arguments.contains(QStringLiteral("libwebp")) && arguments.indexOf(QStringLiteral("libwebp")) <
                                                                           arguments.indexOf(QStringLiteral("-i")));
        ASSERT_TRUE(runFFmpeg(arguments));
        // The summary lists sound streams too, so a single entry also proves that the clip's audio
        // was dropped.
        EXPECT_EQ(streamSummary(output), QStringList{testCase.codec});
        if (testCase.codec == u"video:av1") {
            // The probe gives the frame count as JSON text, hence toString() before toInt();
            // toInt() on the JSON value itself would give 0. More than 10 frames shows real motion
            // without tying the test to an exact count.
            EXPECT_GT(streams(output).first()[QStringLiteral("nb_frames")].toString().toInt(), 10);
        } else {
            // Frames of an animated PNG or WebP: its frame chunks.
            QFile file(output);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_GT(bytes.count(testCase.codec == u"video:webp" ? "ANMF" : "fcTL"), 10);
        }
    }
}

// SVT-AV1 takes frames of even sides of at least 64 pixels only: odd and
// tiny frames go to libaom, so that every size APNG, WebP and GIF take
// becomes an animated AVIF of that size.
TEST(AnimatedImagePresets, AVIFTakesOddAndTinyFrames)
{
    QTemporaryDir folder;
    // Each case breaks the rule in its own way: 641x401 is large but odd, 16x16 is even but tiny,
    // and 160x63 has one good side and one that is both odd and just under 64. Only 160x120 meets
    // both conditions and goes to SVT-AV1.
    const struct
    {
        const char* size;
        int width;
        int height;
        const char* encoder;
    } cases[] = {
        {"641x401", 641, 401, "libaom-av1"},
        {"16x16", 16, 16, "libaom-av1"},
        {"160x63", 160, 63, "libaom-av1"},
        {"160x120", 160, 120, "libsvtav1"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.size);
        // Lossless, which takes odd sizes.
        const QString input = folder.filePath(QStringLiteral("clip-%1.mkv").arg(QLatin1String(testCase.size)));
        makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc=size=%1:rate=5:duration=1").arg(QLatin1String(testCase.size)),
                   QStringLiteral("-c:v"), QStringLiteral("ffv1")},
                  input);
        auto clip = recogniseAs(input);
        ASSERT_TRUE(clip);
        auto preset = PresetClass::of<AVIFAnimation::Preset>().make();
        const QString output = folder.filePath(QStringLiteral("out-%1.avif").arg(QLatin1String(testCase.size)));
        const QStringList arguments = buildOrFail(*preset, {clip}, output);
        EXPECT_EQ(valueAfter(arguments, QStringLiteral("-c:v")), QStringList{QString::fromLatin1(testCase.encoder)});
        ASSERT_TRUE(runFFmpeg(arguments)) << arguments.join(u' ').toStdString();
        const QJsonArray written = streams(output);
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(written.first()[QStringLiteral("codec_name")].toString(), QStringLiteral("av1"));
        // The size is read back from the file because an encoder or a scale step that rounds 641
        // to 640 would still run without an error.
        EXPECT_EQ(written.first()[QStringLiteral("width")].toInt(), testCase.width);
        EXPECT_EQ(written.first()[QStringLiteral("height")].toInt(), testCase.height);
    }
}

TEST(AnimatedImagePresets, LoopCountsGiveTheirLoopOption)
{
    auto clip = fakeVideo(QStringLiteral("yuv420p"));
    // A count of -1 leaves the option out, while 0 and 3 are passed on as they are. Zero is a
    // value of its own here and must not be treated as "not set".
    const struct
    {
        qint64 loopCount;
        QStringList loop;
    } cases[] = {{-1, {}}, {0, {"-loop", "0"}}, {3, {"-loop", "3"}}};
    for (const PresetClass* presetClass :
         {&PresetClass::of<WebPAnimation::Preset>(), &PresetClass::of<AVIFAnimation::Preset>()}) {
        for (const auto& testCase : cases) {
            SCOPED_TRACE(presetClass->className().toStdString() + " " + std::to_string(testCase.loopCount));
            auto preset = presetClass->make();
            // The casts are to references, so a preset or format of another type throws and fails
            // the test instead of giving a null pointer.
            auto& format = dynamic_cast<AnimationFormat&>(dynamic_cast<VideoPreset&>(*preset).videoFormat());
            format.setLoopCount(testCase.loopCount);
            const QStringList arguments = buildOrFail(*preset, {clip}, QStringLiteral("/out/a.webp"));
            const qsizetype codec = arguments.indexOf(QStringLiteral("-c:v"));
            ASSERT_GE(codec, 0);
            // The loop option has to stand right before the codec. For a count of 3 this takes the
            // two arguments before "-c:v"; for -1 it takes none and compares two empty lists, so
            // the next check is what proves that the option is absent.
            EXPECT_EQ(arguments.mid(codec - testCase.loop.size(), testCase.loop.size()), testCase.loop);
            EXPECT_EQ(arguments.contains(QStringLiteral("-loop")), !testCase.loop.isEmpty());
            EXPECT_TRUE(arguments.contains(QStringLiteral("-an")));
        }
    }
}

TEST(AnimatedImagePresets, PixelFormatFollowsTheAlphaOfEveryInput)
{
    // Alpha is kept only if every input has it: yuva420p next to yuv420p gives the opaque bgr24.
    // An unknown colour space counts as opaque. With no inputs at all the condition holds
    // trivially, so the empty list gives the lossless bgra arguments.
    const struct
    {
        QList<std::optional<QString>> colorspaces;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("yuva420p"), QStringLiteral("yuv420p")}, {"-pix_fmt", "bgr24"}},
        {{QStringLiteral("rgba"), QStringLiteral("argb")}, {"-lossless", "1", "-pix_fmt", "bgra"}},
        {{QStringLiteral("bgra")}, {"-lossless", "1", "-pix_fmt", "bgra"}},
        {{std::nullopt}, {"-pix_fmt", "bgr24"}},
        {{}, {"-lossless", "1", "-pix_fmt", "bgra"}},
    };
    for (const auto& testCase : cases) {
        VideoArgumentsContext context;
        // The context takes raw pointers, so this list owns the files until the arguments have
        // been compared.
        QList<std::shared_ptr<VideoFile>> files;
        for (const auto& colorspace : testCase.colorspaces) {
            files.append(fakeVideo(colorspace));
            context.inputFiles.append(files.last().get());
        }
        EXPECT_EQ(AnimatedImageArguments::pixelFormatArguments(context), testCase.expected);
    }
}

TEST(AnimatedImagePresets, APNGCommandLineAndItsSizeError)
{
    auto clip = fakeVideo(QStringLiteral("yuv420p"));
    // The range is a start and a length: 2.34 and 3 become "-ss 2.3" and "-t 3.0", each with one
    // decimal. Both follow "-i", so FFmpeg applies them to the output.
    clip->setTimeRange(TimeRange(2.34, 3));
    APNG::Preset preset(QStringLiteral("apng"), QStringLiteral("APNG"));
    EXPECT_EQ(buildOrFail(preset, {clip}, QStringLiteral("/out/a.apng")),
              (QStringList{"-y", "-i", "/in/clip.mp4", "-s", "640x360", "-aspect", "640:360", "-ss", "2.3", "-t", "3.0",
                           "-c:v", "apng", "-an", "-sn", "-f", "apng", "/out/a.apng"}));

    // Frames cannot be copied into this format, so the build itself must fail with a readable
    // text. The ASSERT guards the dereference after it.
    preset.videoFormat().setQuality(Format::Quality::copy);
    const TaskOutcome<QStringList> copy = build(preset, {clip}, QStringLiteral("/out/a.apng"));
    ASSERT_TRUE(copy.errorAs<ArgumentBuilderError>().has_value());
    EXPECT_FALSE(copy.errorAs<ArgumentBuilderError>()->errorDescription().isEmpty());
}

TEST(AnimatedImagePresets, FormatsLoadTheirKeysAndDefaults)
{
    AVIFAnimation::Format avif;
    avif.load({});
    EXPECT_EQ(avif.loopCount(), 0);
    EXPECT_EQ(avif.integralFramerate(), 15);
    EXPECT_EQ(avif.colorHandling(), VideoFormat::ColorHandling::hdr);
    // The loop count arrives as a number and is taken. The frame rate arrives as the text "20", is
    // not converted, and the value stays at 15.
    avif.load({{QStringLiteral("LoopCount"), 4}, {QStringLiteral("IntegralFramerate"), QStringLiteral("20")}});
    EXPECT_EQ(avif.loopCount(), 4);
    EXPECT_EQ(avif.integralFramerate(), 15);

    GIFAnimation::Format gif;
    // GIF stores its values under keys with "ZQ" in front, unlike the plain keys AVIF reads above.
    // The keys are part of saved settings: renaming one would make stored values fall back to
    // defaults.
    gif.setLoopCount(-1);
    gif.setIntegralFramerate(24);
    const PersistedDictionary stored = gif.dictionaryRepresentation();
    EXPECT_EQ(stored.value(QStringLiteral("ZQLoopCount")).toLongLong(), -1);
    EXPECT_EQ(stored.value(QStringLiteral("ZQIntegralFramerate")).toLongLong(), 24);
    GIFAnimation::Format reloaded;
    reloaded.load(stored);
    EXPECT_EQ(reloaded.loopCount(), -1);
    // The default differs by format: automatic here, hdr for AVIF above.
    EXPECT_EQ(reloaded.colorHandling(), VideoFormat::ColorHandling::automatic);

    auto webp = PresetClass::of<WebPAnimation::Preset>().make();
    const Preset::FeatureSet features = webp->customizableFeatureSet();
    EXPECT_TRUE(features.contains(Preset::Feature::sizeRestriction));
    EXPECT_FALSE(features.contains(Preset::Feature::bitrate));
    EXPECT_FALSE(features.contains(Preset::Feature::transform));
    EXPECT_FALSE(webp->supportsStitching());
}

// Debian's FFmpeg has no libwebp decoder: a still WebP input is read by
// FFmpeg's own decoder, so no "-c:v" "libwebp" stands before "-i".
TEST(AnimatedImagePresets, StillWebPInputDecodesWithoutLibwebp)
{
    QTemporaryDir folder;
    const QString still = folder.filePath(QStringLiteral("still.webp"));
    makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("testsrc=size=160x120:rate=1:duration=1"), QStringLiteral("-frames:v"), QStringLiteral("1"),
               QStringLiteral("-c:v"), QStringLiteral("libwebp")},
              still);
    // The still is wrapped as a video by hand, with the size it was made with, because the presets
    // take video inputs.
    auto file = VideoPresetTestSupport::fakeVideo(still, Resolution(160, 120));
    for (const PresetClass* presetClass : {&PresetClass::of<APNG::Preset>(), &PresetClass::of<AVIFAnimation::Preset>()}) {
        SCOPED_TRACE(presetClass->className().toStdString());
        auto preset = presetClass->make();
        const QString output = folder.filePath(QStringLiteral("out.") + *preset->pathExtension());
        const QStringList arguments = buildOrFail(*preset, {file}, output);
        // Looks at the two arguments right before "-i", where a decoder choice would stand. The
        // next check covers the whole list, which is possible because neither preset encodes WebP.
        EXPECT_EQ(arguments.mid(arguments.indexOf(QStringLiteral("-i")) - 2, 2).contains(QStringLiteral("libwebp")), false);
        EXPECT_FALSE(arguments.contains(QStringLiteral("libwebp")));
        ASSERT_TRUE(runFFmpeg(arguments));
        EXPECT_EQ(streams(output).size(), 1);
    }
}
