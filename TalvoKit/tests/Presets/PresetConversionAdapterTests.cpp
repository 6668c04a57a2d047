/*
 * Tests the adapter through which conversions use a registry preset, both by its answers and by
 * running real conversions with FFmpeg. The fixture supplies a registry and a temporary folder;
 * clip() renders a source, convert() builds and runs a conversion, and expectPlayableMP4() reads
 * the result with ffprobe. Media files are collected in m_files, so that TearDown() can detach
 * them before the registry goes. Several tests change a preset and ask the same adapter again,
 * because its answers have to follow the live preset.
 */
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Media/MediaFileGroup.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/tests/FFmpegTestSupport.h"
#include "TalvoKit/tests/PresetTestSupport.h"

#include <QTemporaryDir>

using namespace ConversionTestSupport;

namespace {

// A group whose customizations the test chooses.
class CustomizedGroup final : public MediaFileGroup
{
public:
    // Nothing to work out here, as the test sets the customizations by hand.
    void updateState() override {}
    GroupCustomizations groupCustomizations() const override { return customizations; }
    // Public and changeable, so a test can alter it between two questions about the same file.
    GroupCustomizations customizations;
};

class PresetConversionAdapterTests : public PresetStoreTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because makeRegistry() relies on what it sets up.
        PresetStoreTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        m_registry = makeRegistry();
    }
    void TearDown() override
    {
        // Each file lets go of its conversion and group while the registry still exists, so these
        // links do not outlast the presets. New tests should add their files to m_files.
        for (const auto& file : m_files) {
            file->setConversion(nullptr);
            file->setGroup(nullptr);
        }
        m_registry.reset();
        PresetStoreTest::TearDown();
    }

    // The name must belong to a preset in the registry, because the result is a reference and
    // cannot express "not found".
    Preset& preset(const QString& name)
    {
        Preset* found = m_registry->presetNamed(name);
        EXPECT_TRUE(found) << name.toStdString();
        return *found;
    }

    // 5 s of 640x360 test pattern with a tone.
    std::shared_ptr<MediaFile> clip()
    {
        const QString source = m_folder.filePath(QStringLiteral("source.mkv"));
        // Neither mpeg4 nor mp2 is what the MP4 tests expect in the output, so finding h264 and
        // aac there proves that both streams were encoded. -y overwrites a source from an earlier
        // call, which uses the same path.
        const QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                                    QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("testsrc=size=640x360:rate=25:duration=5"), QStringLiteral("-f"),
                                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=440:duration=5"), QStringLiteral("-c:v"),
                                    QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("mp2"), source};
        QString errors;
        EXPECT_EQ(MediaFixtures::runFFmpeg(arguments, &errors), 0) << errors.toStdString();
        std::shared_ptr<MediaFile> file = recognise(source);
        // May be null when the file is not recognised; callers assert on the result before using
        // it.
        if (file)
            m_files.append(file);
        return file;
    }

    // Runs the conversion of the file with the registry preset to the
    // output; the conversion once it finished, or null.
    std::shared_ptr<Conversion> convert(Preset& preset, const std::shared_ptr<MediaFile>& file, const QString& output)
    {
        auto made = awaitTask(Conversion::create(PresetConversionAdapter::make(preset), {file}, GroupCustomizations(),
                                                 QUrl::fromLocalFile(output), false),
                              60000);
        // A failed build returns null and leaves its ArgumentBuilderError, if it was one, in
        // m_buildError, from where the calling tests take their failure message.
        if (!made.value) {
            m_buildError = made.errorAs<ArgumentBuilderError>();
            return nullptr;
        }
        std::shared_ptr<Conversion> conversion = *made.value;
        file->setConversion(conversion);
        EXPECT_TRUE(start(*conversion));
        EXPECT_TRUE(waitUntilFinished(*conversion, 120000));
        return conversion;
    }

    // The codec names of the output's streams, as ffprobe reads them.
    static QStringList streamCodecs(const QString& output)
    {
        const auto probe = FFmpegTestSupport::run(
            QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("stream=codec_name"), QStringLiteral("-of"),
                                        QStringLiteral("csv=p=0"), output});
        EXPECT_EQ(probe.exitCode, 0) << probe.standardError.toStdString();
        // csv=p=0 prints bare values without a section name, so "h264" and "aac" arrive on a line
        // each. SkipEmptyParts drops the empty piece after the last newline.
        return probe.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static double duration(const QString& output)
    {
        const auto probe = FFmpegTestSupport::run(
            QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("format=duration"), QStringLiteral("-of"),
                                        QStringLiteral("csv=p=0"), output});
        return probe.standardOutput.trimmed().toDouble();
    }

    void expectPlayableMP4(const Conversion& conversion, const QString& output)
    {
        // The text after << is evaluated just when the check fails, so error() is set whenever it
        // is dereferenced here.
        EXPECT_FALSE(conversion.error()) << conversion.error()->description().toStdString();
        EXPECT_EQ(conversion.progress().status, QStringLiteral("Completed."));
        // An exact list, so an additional stream or another stream order fails as well.
        EXPECT_EQ(streamCodecs(output), (QStringList{QStringLiteral("h264"), QStringLiteral("aac")}));
        // Allows 4.8 to 5.2 seconds, since encoded audio comes in whole frames and need not end
        // exactly with the video.
        EXPECT_NEAR(duration(output), 5.0, 0.2);
    }

    // Declared first and therefore destroyed last, after the files and the registry.
    QTemporaryDir m_folder;
    std::unique_ptr<PresetRegistry> m_registry;
    QList<std::shared_ptr<MediaFile>> m_files;
    std::optional<ArgumentBuilderError> m_buildError;
    StateNotices m_notices;
};

TEST_F(PresetConversionAdapterTests, AnswersFromTheRegistryPresetItsFormatsAndContainer)
{
    // A cast to a reference throws std::bad_cast if the preset called "MP4" is of another type,
    // which ends the test at this point.
    auto& mp4 = dynamic_cast<MP4Preset&>(preset(QStringLiteral("MP4")));
    PresetConversionAdapter adapter(mp4);
    EXPECT_EQ(adapter.preset(), &mp4);
    EXPECT_EQ(adapter.name(), QStringLiteral("MP4"));
    EXPECT_EQ(adapter.presetTypeIdentifier(), QStringLiteral("com.halvard.mp4"));
    EXPECT_EQ(adapter.typeName(), QStringLiteral("TalvoKit.MP4Preset"));
    EXPECT_TRUE(adapter.dictionaryDescription().contains(QStringLiteral("\"ZQName\":\"MP4\"")))
        << adapter.dictionaryDescription().toStdString();

    // The container is read afresh; a text track is converted, a bitmap one is not.
    std::optional<ConversionPreset::VideoSetup> setup = adapter.videoSetup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->containerName, QStringLiteral("mp4"));
    EXPECT_EQ(setup->copySubtitles, mp4.copySubtitles());
    EXPECT_FALSE(setup->copiesVideoStream);
    EXPECT_TRUE(setup->containerSupportsSubtitleTrack(SubtitleTrack(SubtitleTrack::Format::movText(), 2)));
    EXPECT_FALSE(setup->containerSupportsSubtitleTrack(SubtitleTrack(SubtitleTrack::Format::pgsSub(), 2)));
    EXPECT_EQ(setup->containerDefaultSubtitleFormat, SubtitleTrack::Format::movText());
    // The preset is changed directly, not through the adapter. The setup fetched above is a copy
    // and keeps its old values, so videoSetup() has to be called again to see mkv, which takes the
    // bitmap track and has ASS as its default subtitle format.
    mp4.setContainer(Format::Container::mkv);
    mp4.setCopySubtitles(false);
    mp4.videoFormat().setQuality(Format::Quality::copy);
    setup = adapter.videoSetup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->containerName, QStringLiteral("mkv"));
    EXPECT_FALSE(setup->copySubtitles);
    EXPECT_TRUE(setup->copiesVideoStream);
    EXPECT_TRUE(setup->containerSupportsSubtitleTrack(SubtitleTrack(SubtitleTrack::Format::pgsSub(), 2)));
    EXPECT_EQ(setup->containerDefaultSubtitleFormat, SubtitleTrack::Format::ass());

    // What the metadata copy reads, for a video, an audio and a picture preset.
    mp4.setCopyMetadata(false);
    mp4.setGenerateCoverImage(true);
    MetadataCopyPreset copy = adapter.metadataCopyPreset();
    EXPECT_EQ(copy.name, QStringLiteral("MP4"));
    EXPECT_FALSE(copy.copyMetadata);
    // An optional with three answers: true for this video preset, false for MP3 below, and empty
    // for JPEG.
    EXPECT_EQ(copy.generateCoverImage, true);
    EXPECT_TRUE(copy.isVideoPreset);
    EXPECT_FALSE(copy.producesPicture);
    // Holds a function, and this checks just that one is there. What it answers for a file is the
    // subject of a later test.
    EXPECT_TRUE(copy.videoStreamIsCopied);

    PresetConversionAdapter mp3(preset(QStringLiteral("MP3")));
    EXPECT_FALSE(mp3.videoSetup());
    copy = mp3.metadataCopyPreset();
    EXPECT_TRUE(copy.copyMetadata);
    // Compared with false on purpose: EXPECT_FALSE would fail here, because an optional that holds
    // false still has a value.
    EXPECT_EQ(copy.generateCoverImage, false);
    EXPECT_FALSE(copy.isVideoPreset);
    EXPECT_FALSE(copy.videoStreamIsCopied);

    PresetConversionAdapter jpeg(preset(QStringLiteral("JPEG")));
    copy = jpeg.metadataCopyPreset();
    EXPECT_FALSE(copy.generateCoverImage);
    EXPECT_TRUE(copy.producesPicture);
    EXPECT_FALSE(jpeg.videoSetup());
}

TEST_F(PresetConversionAdapterTests, HardwareEncodingIsTheVideoFormatsAccelerationOrSystemAAC)
{
    auto& mp4 = dynamic_cast<MP4Preset&>(preset(QStringLiteral("MP4")));
    // A pointer cast, so that an audio format other than AAC stops the test with an assertion and
    // not an exception.
    auto* aac = dynamic_cast<AACFormat*>(&mp4.audioFormat());
    ASSERT_TRUE(aac);
    PresetConversionAdapter adapter(mp4);
    struct Case
    {
        bool videoAcceleration;
        AACFormat::Encoder audioEncoder;
        bool expected;
    };
    // Either setting alone is enough for a yes, and with both off the answer is no.
    const Case cases[] = {
        {true, AACFormat::Encoder::ffmpeg, true},
        {false, AACFormat::Encoder::system, true},
        {false, AACFormat::Encoder::ffmpeg, false},
    };
    for (const Case& entry : cases) {
        mp4.videoFormat().setHardwareAccelerationEnabled(entry.videoAcceleration);
        aac->setPreferredEncoder(entry.audioEncoder);
        EXPECT_EQ(adapter.usesHardwareEncoding(), entry.expected)
            << entry.videoAcceleration << " " << static_cast<int>(entry.audioEncoder);
    }
    EXPECT_FALSE(PresetConversionAdapter(preset(QStringLiteral("JPEG"))).usesHardwareEncoding());
}

TEST_F(PresetConversionAdapterTests, TheMetadataCopyAsksTheVideoFormatUnderTheGroupsCustomizations)
{
    auto file = clip();
    ASSERT_TRUE(file);
    auto& mp4 = dynamic_cast<MP4Preset&>(preset(QStringLiteral("MP4")));
    PresetConversionAdapter adapter(mp4);
    // Fetches the metadata preset anew on each call, so changes to the quality between the calls
    // are seen. A task that fails counts as "not copied".
    const auto copied = [&](const std::shared_ptr<MediaFile>& source) {
        auto outcome = awaitTask(adapter.metadataCopyPreset().videoStreamIsCopied(source));
        return outcome.value.value_or(false);
    };
    // An mpeg4 stream never goes into H.264 unchanged, not even at quality copy.
    EXPECT_FALSE(copied(file));
    mp4.videoFormat().setQuality(Format::Quality::copy);
    EXPECT_FALSE(copied(file));

    // An H.264 stream is copied unless the group changes it; quality copy
    // copies it whatever the group says.
    const QString h264 = m_folder.filePath(QStringLiteral("h264.mp4"));
    makeClip(h264, 1);
    auto compatible = recognise(h264);
    ASSERT_TRUE(compatible);
    m_files.append(compatible);
    mp4.videoFormat().setQuality(Format::Quality::medium);
    // Lives on the test's stack and is gone before TearDown() runs, so the file has to be detached
    // from it before the test ends.
    CustomizedGroup group;
    compatible->setGroup(&group);
    EXPECT_TRUE(copied(compatible));
    // The group asks for another speed, and that alone turns the answer from yes to no.
    group.customizations.speedAdjustment = 200;
    EXPECT_FALSE(copied(compatible));
    mp4.videoFormat().setQuality(Format::Quality::copy);
    EXPECT_TRUE(copied(compatible));
    // Back from copy, where the answer is yes whatever the group says; otherwise detaching the
    // group below would make no visible difference.
    mp4.videoFormat().setQuality(Format::Quality::medium);
    // Without a group the defaults apply.
    compatible->setGroup(nullptr);
    EXPECT_TRUE(copied(compatible));
}

TEST_F(PresetConversionAdapterTests, APresetThatIsGoneRefusesFilesAndBuildsNothing)
{
    auto file = clip();
    ASSERT_TRUE(file);
    Preset& mp3 = preset(QStringLiteral("MP3"));
    auto adapter = PresetConversionAdapter::make(mp3);
    // Establishes that the file itself is acceptable, so the refusal below can be put down to the
    // missing preset.
    EXPECT_TRUE(adapter->canHandleFile(*file));
    m_registry->removePreset(mp3);
    // Deferred deletions wait for an event loop to run, so they are delivered by hand here. From
    // this line on the reference mp3 must not be used, while the adapter still can be: it gives
    // empty or negative answers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(adapter->name().isEmpty());
    EXPECT_FALSE(adapter->canHandleFile(*file));
    EXPECT_FALSE(adapter->videoSetup());
    EXPECT_FALSE(adapter->usesHardwareEncoding());
    const QUrl output = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("gone.mp3")));
    // The error is thrown by the call itself, before there is a builder whose task could report
    // it.
    EXPECT_THROW(adapter->createArgumentBuilder({file}, GroupCustomizations(), output), ArgumentBuilderError);
}

TEST_F(PresetConversionAdapterTests, AConfirmedFullyCustomPresetConvertsToAPlayableMP4)
{
    auto file = clip();
    ASSERT_TRUE(file);
    auto* custom = dynamic_cast<FullyCustomVideoPreset*>(
        m_registry->addPreset(PresetClass::of<FullyCustomVideoPreset>(), QStringLiteral("Typed MP4")));
    ASSERT_TRUE(custom);
    // ultrafast is the quickest x264 preset and keeps the test short; yuv420p is the pixel format
    // that players commonly support.
    custom->fullyCustomVideoFormat().arguments = QStringLiteral("-preset ultrafast -pix_fmt yuv420p");
    // Follows the assignment, so that the confirmation covers the arguments that will be used.
    custom->confirmArguments();
    const QString output = m_folder.filePath(QStringLiteral("typed.mp4"));
    auto conversion = convert(*custom, file, output);
    ASSERT_TRUE(conversion) << (m_buildError ? m_buildError->errorDescription().toStdString() : std::string());
    expectPlayableMP4(*conversion, output);
    // Written under the same name in the conversion's work folder.
    EXPECT_EQ(QFileInfo(conversion->task().arguments().constLast()).fileName(), QFileInfo(output).fileName());
}

TEST_F(PresetConversionAdapterTests, ThePreflightCheckReadsTheContainerOfTheRealPreset)
{
    auto bitmap = recognise(MediaFixtures::path(QStringLiteral("dvdsub.mkv")));
    ASSERT_TRUE(bitmap);
    m_files.append(bitmap);
    auto* custom = dynamic_cast<FullyCustomVideoPreset*>(
        m_registry->addPreset(PresetClass::of<FullyCustomVideoPreset>(), QStringLiteral("Typed")));
    ASSERT_TRUE(custom);
    // The question is about subtitles that are to be carried over, so copying them is switched on.
    custom->setCopySubtitles(true);
    // Answers each question with no and records it in payloads, which lets the loop count how
    // often it was asked.
    Answerer<IncompatibleSetupConfirmationResponseProcessor, IncompatibleSetupConfirmationRequest, bool> answers(
        IncompatibleSetupConfirmationResponseProcessor::shared(),
        [](const IncompatibleSetupConfirmationRequest&) { return false; });
    struct Case
    {
        Format::Container container;
        bool asked;
    };
    // DVD subtitles go into Matroska unchanged; MP4 takes only text.
    const Case cases[] = {{Format::Container::mkv, false}, {Format::Container::mp4, true}};
    int index = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(index);
        custom->setContainer(entry.container);
        // Emptied in each round, so the count below covers the current container alone.
        answers.payloads.clear();
        // The name ends in .mkv in both rounds, also for the MP4 container. A question in the
        // second round therefore has to come from the preset's container and not from the file
        // name.
        const QUrl output = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("out-%1.mkv").arg(index)));
        auto made = awaitTask(
            Conversion::create(PresetConversionAdapter::make(*custom), {bitmap}, GroupCustomizations(), output, false));
        ASSERT_TRUE(made.value);
        std::shared_ptr<Conversion> conversion = *made.value;
        // A declined question keeps the conversion from starting: mkv gives start() true and no
        // question, mp4 gives false and one question.
        EXPECT_EQ(start(*conversion), !entry.asked);
        EXPECT_EQ(answers.payloads.size(), entry.asked ? 1 : 0);
        if (!entry.asked) {
            // The conversion that did start is stopped and waited for, so it is no longer running
            // when the next round begins.
            conversion->cancel();
            waitUntilFinished(*conversion);
        }
        ++index;
    }
}

// Uses the preset just as the registry provides it. In contrast to the fully custom preset, no
// arguments are typed in and nothing has to be confirmed before it converts.
TEST_F(PresetConversionAdapterTests, TheBuiltInMP4PresetConvertsToAPlayableMP4)
{
    auto file = clip();
    ASSERT_TRUE(file);
    const QString output = m_folder.filePath(QStringLiteral("built-in.mp4"));
    auto conversion = convert(preset(QStringLiteral("MP4")), file, output);
    ASSERT_TRUE(conversion) << (m_buildError ? m_buildError->errorDescription().toStdString() : std::string());
    expectPlayableMP4(*conversion, output);
}

} // namespace
