/*
 * Builds the argument lists of the GIF and APNG presets and checks them from three sides: the
 * words themselves, the raw keys in the last word, and what GIFEncoderArguments reads back from
 * it. The first test keeps one preset and one clip and changes them between builds, so each block
 * starts from the state the block before left. Debug mode and debug logging are pinned by scoped
 * objects, because either one adds a word to the list. The second test follows the concat list of
 * a generated WebP into both presets and runs the APNG line.
 */
#include "VideoPresetTestSupport.h"

#include "TalvoKit/Arguments/Helper/GIFEncoderArguments.h"
#include "TalvoKit/Media/ImageSequenceVideoFile.h"
#include "TalvoKit/Presets/AnimatedImagePresets.h"

#include "HVCore/Logging/Debugging.h"
#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/ScopedHook.h"

#include <QTemporaryDir>

using namespace VideoPresetTestSupport;

namespace {

// The space in the path shows whether it survives the payload. 640 by 360 is expected back as the
// original resolution and, at copy quality, as the width and height.
std::shared_ptr<VideoFile> fakeClip()
{
    return fakeVideo(QStringLiteral("/in/my clip.mp4"), Resolution(640, 360), std::nullopt, 2);
}

// Sets the debug-log switch while it lives and puts the previous one back.
class ScopedDebugLogging final
{
public:
    // The old state is read in the initialiser, before the body overwrites it; the destructor
    // would otherwise restore the new value.
    explicit ScopedDebugLogging(bool enabled) : m_previous(HVDebugLog::isLoggingEnabled())
    {
        HVDebugLog::setLoggingEnabled(enabled);
    }
    ~ScopedDebugLogging() { HVDebugLog::setLoggingEnabled(m_previous); }
    // A copy would put the previous state back a second time, at the end of its own life.
    ScopedDebugLogging(const ScopedDebugLogging&) = delete;
    ScopedDebugLogging& operator=(const ScopedDebugLogging&) = delete;

private:
    bool m_previous;
};

// Decodes the last word without GIFEncoderArguments, so the keys can be counted as written. A word
// that cannot be read gives an empty map, which fails the size checks; the list itself must not be
// empty, since last() needs an element.
QVariantMap payloadOf(const QStringList& arguments)
{
    const auto value = HV::PropertyList::value(QByteArray::fromBase64(arguments.last().toLatin1()));
    return value ? value->toMap() : QVariantMap();
}

} // namespace

TEST(GIFAnimationArgumentBuilder, PayloadHoldsTheConversionAndTheHelperRunsIt)
{
    // With debug mode or logging left on from outside, the list would have three words and not
    // two.
    const ScopedHook<std::optional<bool>> debug(&Debugging::setDebugModeOverride, false);
    std::optional<ScopedDebugLogging> logging(std::in_place, false);
    auto preset = PresetClass::of<GIFAnimation::Preset>().make();
    auto& gif = dynamic_cast<GIFAnimation::Preset&>(*preset);
    auto clip = fakeClip();
    const QString output = QStringLiteral("/out/my clip.gif");
    // Asked only for its conversion type; the lists checked below come from buildOrFail.
    std::unique_ptr<ArgumentBuilder> builder =
        preset->createArgumentBuilder({clip}, GroupCustomizations(), QUrl::fromLocalFile(output));
    EXPECT_EQ(builder->conversionType(), ArgumentsInitiable::talvoToolsConversion());
    const QStringList arguments = buildOrFail(*preset, {clip}, output);
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments.first(), QStringLiteral("gifAnimation"));
    // The output path is no word of its own: it travels inside the payload as outputURL.
    EXPECT_FALSE(arguments.contains(output));

    const QVariantMap payload = payloadOf(arguments);
    // Crop and time range are unset here and add no keys, not even empty ones.
    EXPECT_EQ(payload.size(), 9);
    EXPECT_EQ(payload.value(QStringLiteral("fps")).toLongLong(), 15);
    EXPECT_EQ(payload.value(QStringLiteral("loopCount")).toLongLong(), 0);
    EXPECT_EQ(payload.value(QStringLiteral("trackIndex")).toLongLong(), 2);
    const GIFEncoderArguments read = GIFEncoderArguments::fromPayload(arguments.last());
    EXPECT_EQ(read.outputURL().toLocalFile(), output);
    EXPECT_EQ(read.inputURL().toLocalFile(), QStringLiteral("/in/my clip.mp4"));
    EXPECT_EQ(read.temporaryDirectoryURL(), TemporaryDirectoryManager::temporaryDirectoryURL());
    EXPECT_EQ(read.originalFileResolution(), Resolution(640, 360));

    // Trimmed and cropped: eleven keys. Copy quality: the track's own size.
    clip->setTimeRange(TimeRange(1.5, 2));
    clip->setCrop(Crop(0, 0, 320, 180));
    gif.gifFormat().setLoopCount(-1);
    gif.gifFormat().setIntegralFramerate(24);
    gif.videoFormat().setQuality(Format::Quality::copy);
    const QStringList trimmed = buildOrFail(*preset, {clip}, output);
    const GIFEncoderArguments cropped = GIFEncoderArguments::fromPayload(trimmed.last());
    EXPECT_EQ(payloadOf(trimmed).size(), 11);
    EXPECT_EQ(cropped.crop(), Crop(0, 0, 320, 180));
    EXPECT_EQ(cropped.timeRange(), TimeRange(1.5, 2));
    // The 320 by 180 crop does not shrink these: it travels under its own key, beside the track's
    // full size.
    EXPECT_EQ(cropped.width(), 640);
    EXPECT_EQ(cropped.height(), 360);
    EXPECT_EQ(cropped.loopCount(), -1);
    EXPECT_EQ(cropped.fps(), 24);

    // "--debug" second with debug logging on, or in debug mode.
    logging.emplace(true);
    const QStringList logged = buildOrFail(*preset, {clip}, output);
    ASSERT_EQ(logged.size(), 3);
    // The payload stays last whether or not the switch is there, which is why payloadOf reads the
    // last word and not the second.
    EXPECT_EQ(logged.at(1), QStringLiteral("--debug"));
    // emplace first destroys the held object, which restores the switch as the test found it, and
    // then builds the new one, which reads that same state. With logging off again, the extra word
    // below can come only from debug mode.
    logging.emplace(false);
    const ScopedHook<std::optional<bool>> debugging(&Debugging::setDebugModeOverride, true);
    const QStringList debugged = buildOrFail(*preset, {clip}, output);
    ASSERT_EQ(debugged.size(), 3);
    EXPECT_EQ(debugged.at(1), QStringLiteral("--debug"));
}

// An animated WebP is an image sequence: the GIF payload and the APNG line
// read its frames through their concat list, which keeps each frame's
// duration, never the folder alone.
TEST(GIFAnimationArgumentBuilder, ImageSequenceInputGivesItsFrameList)
{
    QTemporaryDir folder;
    const QString webp = folder.filePath(QStringLiteral("moving.webp"));
    // Five frames a second for two seconds: ten frames of 96 by 64.
    makeMedia({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("testsrc=size=96x64:rate=5:duration=2"), QStringLiteral("-c:v"), QStringLiteral("libwebp"),
               QStringLiteral("-loop"), QStringLiteral("0")},
              webp);
    // The cast gives null if the file is recognised as another kind, so the assertion has to come
    // before the first use.
    auto sequence = std::dynamic_pointer_cast<ImageSequenceVideoFile>(ConversionTestSupport::recognise(webp));
    ASSERT_TRUE(sequence);
    const QString pattern = sequence->timingListURL().toLocalFile();
    EXPECT_EQ(QFileInfo(pattern).dir(), QDir(sequence->baseURL().toLocalFile()));
    EXPECT_TRUE(QFileInfo(pattern).isFile());

    auto gif = PresetClass::of<GIFAnimation::Preset>().make();
    const QStringList gifArguments = buildOrFail(*gif, {sequence}, folder.filePath(QStringLiteral("moving.gif")));
    EXPECT_EQ(GIFEncoderArguments::fromPayload(gifArguments.last()).inputURL().toLocalFile(), pattern);

    auto apng = PresetClass::of<APNG::Preset>().make();
    const QString output = folder.filePath(QStringLiteral("moving.apng"));
    const QStringList apngArguments = buildOrFail(*apng, {sequence}, output);
    EXPECT_EQ(valueAfter(apngArguments, QStringLiteral("-i")), QStringList{pattern});
    EXPECT_FALSE(apngArguments.contains(QStringLiteral("libwebp")));
    // Running the line shows that FFmpeg accepts the concat list as input; without an output file
    // the stream check below would have nothing to read.
    ASSERT_TRUE(runFFmpeg(apngArguments));
    EXPECT_EQ(streamSummary(output), QStringList{"video:apng"});
}
