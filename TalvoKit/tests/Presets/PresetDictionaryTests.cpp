/*
 * Checks presets end to end with Google Test: a PresetClass makes a preset, the test changes it or
 * edits its dictionary, make builds another preset from that dictionary, and the result is
 * examined by casting to the concrete preset and format types. The first test sends the
 * dictionaries through the settings store of its fixture, while the others keep them in memory.
 * Beside storage, the tests pin start values, what reset restores, which files a preset accepts,
 * which features it offers and the exact arguments built for custom presets. References to a
 * format belong to the preset that returned them, so the preset has to stay alive, and a format is
 * fetched again after an encoder or format class switch.
 */
#include "PresetTestSupport.h"

#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"
#include "TalvoKit/Formats/Audio/AIFFFormat.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/PCMFormat.h"
#include "TalvoKit/Formats/Audio/WAVFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/MPEG4Format.h"
#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/CustomVideoPreset.h"
#include "TalvoKit/Presets/DeviceBasedPreset.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PendingPresets.h"
#include "TalvoKit/Presets/RingtonePreset.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"

#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/LogCapture.h"

#include <QSignalSpy>

namespace {

// Every class: a new preset's dictionary, stored in and read back from the
// settings store, makes a preset with the same dictionary.
std::unique_ptr<Preset> throughStore(SettingsManager& store, Preset& preset)
{
    // The same key serves the write and the read, and it is derived from the id, so two presets
    // with equal ids would overwrite each other in the store.
    const QString key = PresetRegistry::persistenceKey(preset.id());
    store.storeObject(preset.dictionaryRepresentation(), key);
    const QVariantMap reread = store.storedObject(key).toMap();
    // The class is looked up from the reread map and not taken from the preset passed in, so a
    // dictionary that lost its type on the way through the store ends as null here.
    const PresetClass* presetClass = PresetRegistry::classIn(reread);
    return presetClass ? presetClass->make(reread) : nullptr;
}

} // namespace

using PresetDictionaryTest = PresetStoreTest;

// Walks the registry instead of a fixed list, so a newly registered class is covered without a
// change here. SCOPED_TRACE adds the class name to a failure, which would otherwise not tell which
// round of the loop it came from.
TEST_F(PresetDictionaryTest, EveryClassRoundTripsThroughTheSettingsStore)
{
    for (const PresetClass* presetClass : PresetRegistry::allPresetTypes()) {
        SCOPED_TRACE(presetClass->className().toStdString());
        std::unique_ptr<Preset> preset = presetClass->make();
        // False is the telling value: a dictionary without this setting loads as true, as the bare
        // MP3 dictionary in the next test shows, so a true after the reload could not prove that
        // the setting was stored.
        preset->setCopyMetadata(false);
        const PersistedDictionary written = preset->dictionaryRepresentation();
        EXPECT_EQ(written.value(QStringLiteral("TypeIdentifier")).toString(), presetClass->presetTypeIdentifier());
        std::unique_ptr<Preset> reread = throughStore(*m_store, *preset);
        ASSERT_NE(reread, nullptr);
        EXPECT_TRUE(presetClass->isClassOf(*reread));
        EXPECT_EQ(reread->id(), preset->id());
        EXPECT_EQ(reread->name(), preset->name());
        EXPECT_FALSE(reread->copyMetadata());
        // Comparing whole dictionaries catches a key that a subclass writes but does not read
        // back, which the single checks above would miss.
        EXPECT_EQ(reread->dictionaryRepresentation(), written);
    }
}

TEST(PresetBase, DictionaryRulesAndOlderKeys)
{
    const PresetClass& mp3 = PresetClass::of<MP3Preset>();
    // The type identifier as stored identifier gets a new suffix each load.
    const PersistedDictionary bare{{QStringLiteral("ZQIdentifier"), QStringLiteral("com.halvard.mp3")},
                                   {QStringLiteral("ZQName"), QStringLiteral("MP3")}};
    // The same dictionary is loaded twice on purpose. Its identifier is shared by all MP3 presets,
    // so keeping it as it stands would give both the same id and with it the same settings key.
    auto first = mp3.make(bare);
    auto second = mp3.make(bare);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->id().startsWith(QStringLiteral("com.halvard.mp3_")));
    EXPECT_NE(first->id(), second->id());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(first->copyMetadata());

    PersistedDictionary older = bare;
    // Insert replaces the value already under the key, so this copy has an identifier of its own
    // in place of the type identifier. The two metadata entries below contradict each other:
    // ZQDoNotCopyMetadata says no, CopyMetadata says yes. The older key wins, so copyMetadata ends
    // as false. The text "yes" where a bool belongs leaves the preset enabled.
    older.insert(QStringLiteral("ZQIdentifier"), QStringLiteral("ABC"));
    older.insert(QStringLiteral("ZQDoNotCopyMetadata"), true);
    older.insert(QStringLiteral("CopyMetadata"), true);
    older.insert(QStringLiteral("ZQIsEnabled"), QStringLiteral("yes"));
    auto converted = mp3.make(older);
    ASSERT_NE(converted, nullptr);
    EXPECT_FALSE(converted->copyMetadata());
    EXPECT_TRUE(converted->isEnabled());
    const PersistedDictionary rewritten = converted->dictionaryRepresentation();
    // The older key must vanish on writing. Because it outranks CopyMetadata on loading, a
    // leftover entry would keep overriding whatever is stored under the newer key.
    EXPECT_FALSE(rewritten.contains(QStringLiteral("ZQDoNotCopyMetadata")));
    EXPECT_FALSE(rewritten.contains(QStringLiteral("ZQClassName")));
    EXPECT_EQ(rewritten.value(QStringLiteral("CopyMetadata")), QVariant(false));

    for (const QString& required : {QStringLiteral("ZQIdentifier"), QStringLiteral("ZQName")}) {
        PersistedDictionary missing = bare;
        missing.remove(required);
        EXPECT_EQ(mp3.make(missing), nullptr);
        // A wrong type counts as missing. QVariant would readily turn 42 into the text "42", so
        // the refusal depends on looking at the stored type and not just on converting the value.
        missing.insert(required, 42);
        EXPECT_EQ(mp3.make(missing), nullptr);
    }
}

TEST(PresetBase, NameAndEnabledWritesScheduleSavesAndCopyMetadataDoesNot)
{
    auto preset = PresetClass::of<MP3Preset>().make();
    QSignalSpy names(preset.get(), &Preset::nameChanged);
    QSignalSpy metadata(preset.get(), &Preset::copyMetadataChanged);
    // Writing the name the preset already has must not emit a signal; the first count comes from
    // the change to "Other".
    preset->setName(preset->name());
    EXPECT_EQ(names.count(), 0);
    preset->setName(QStringLiteral("Other"));
    EXPECT_EQ(names.count(), 1);
    preset->setCopyMetadata(false);
    preset->setCopyMetadata(false);
    EXPECT_EQ(metadata.count(), 1);
    // The fresh preset gets the same id and name, so what sets the two apart is the metadata flag,
    // false here and true there. Equality therefore has to cover settings and not just identity.
    EXPECT_NE(*preset, *PresetClass::of<MP3Preset>().make(preset->id(), preset->name()));
    EXPECT_EQ(*preset, *preset);
    // Delivers what the writes above may have queued while the preset is still alive, so that it
    // does not spill into a later test.
    QCoreApplication::processEvents();
}

TEST(AudioPresets, StartSettingsResetAndFeatures)
{
    auto aiff = PresetClass::of<AIFFPreset>().make(QStringLiteral("com.halvard.aiff_1"), QStringLiteral("AIFF"));
    auto& aiffPreset = dynamic_cast<AIFFPreset&>(*aiff);
    auto& aiffFormat = dynamic_cast<AIFFFormat&>(aiffPreset.audioFormat());
    EXPECT_EQ(aiffFormat.sampleBits(), 24);
    EXPECT_EQ(aiffFormat.frequency(), 44100);
    EXPECT_TRUE(aiffPreset.supportsPictureStream());

    // A stored 16-bit AIFF stays 16 bit; reset brings back 24 bit at 44.1 kHz.
    PersistedDictionary stored = aiff->dictionaryRepresentation();
    QVariantMap format = stored.value(QStringLiteral("ZQAudioFormat")).toMap();
    // The snapshot in stored was taken at 24 bit and is a copy, so it does not follow this change.
    // The nested format entry has to be replaced with the changed format's own dictionary to get a
    // stored 16-bit preset.
    aiffFormat.setSampleBits(16);
    stored.insert(QStringLiteral("ZQAudioFormat"), aiffFormat.dictionaryRepresentation());
    stored.insert(QStringLiteral("GenerateCoverImage"), true);
    auto loaded = PresetClass::of<AIFFPreset>().make(stored);
    auto& loadedPreset = dynamic_cast<AIFFPreset&>(*loaded);
    EXPECT_EQ(dynamic_cast<AIFFFormat&>(loadedPreset.audioFormat()).sampleBits(), 16);
    loaded->setCopyMetadata(false);
    loaded->reset();
    EXPECT_EQ(dynamic_cast<AIFFFormat&>(loadedPreset.audioFormat()).sampleBits(), 24);
    EXPECT_EQ(loadedPreset.audioFormat().frequency(), 44100);
    // Reset does not clear everything: the cover image setting that came from the dictionary
    // survives, while the metadata flag goes back to true.
    EXPECT_TRUE(loadedPreset.generateCoverImage());
    EXPECT_TRUE(loaded->copyMetadata());

    auto wav = PresetClass::of<WAVPreset>().make();
    auto& wavPreset = dynamic_cast<WAVPreset&>(*wav);
    // For WAV the start value and the reset value differ: a new preset has 24 bit, a reset one 16
    // bit. AIFF above has 24 bit in both cases, so the two must not be folded into one shared
    // default.
    EXPECT_EQ(dynamic_cast<WAVFormat&>(wavPreset.audioFormat()).sampleBits(), 24);
    wav->reset();
    EXPECT_EQ(dynamic_cast<WAVFormat&>(wavPreset.audioFormat()).sampleBits(), 16);

    for (const PresetClass* presetClass : {&PresetClass::of<PCMALAWPreset>(), &PresetClass::of<PCMULAWPreset>()}) {
        auto law = presetClass->make();
        auto& lawPreset = dynamic_cast<AudioPreset&>(*law);
        // Both law presets are pinned to mono at 8000 Hz and, despite their separate classes,
        // write files with the wav extension.
        EXPECT_EQ(lawPreset.audioFormat().channels(), AudioFormat::Channels::mono);
        EXPECT_EQ(lawPreset.audioFormat().frequency(), 8000);
        EXPECT_EQ(law->pathExtension(), QStringLiteral("wav"));
    }
    auto caf = PresetClass::of<CAFPreset>().make();
    EXPECT_TRUE(dynamic_cast<PCMFormat&>(dynamic_cast<AudioPreset&>(*caf).audioFormat()).usesBigEndian());
    // Stored dictionaries carry this text under TypeIdentifier, so its exact spelling is part of
    // the stored data.
    EXPECT_EQ(PresetClass::of<AACPreset>().presetTypeIdentifier(), QStringLiteral("com.halvard.acc"));
    EXPECT_EQ(PresetClass::of<AudioBookPreset>().make()->pathExtension(), QStringLiteral("m4b"));

    using Feature = Preset::Feature;
    auto mp3 = PresetClass::of<MP3Preset>().make();
    auto& mp3Preset = dynamic_cast<AudioPreset&>(*mp3);
    const Preset::FeatureSet four{Feature::audioVolumeAdjustment, Feature::audioBitrate, Feature::speedAdjustment,
                                  Feature::stitching};
    EXPECT_EQ(mp3->customizableFeatureSet(), four);
    // A copied stream is not encoded again, so there is no volume, bitrate or speed left to adjust
    // and the set becomes empty. Going back to high restores all four, which shows that the set
    // follows the current quality and is not fixed when the preset is made.
    mp3Preset.audioFormat().setQuality(Format::Quality::copy);
    EXPECT_TRUE(mp3->customizableFeatureSet().isEmpty());
    mp3Preset.audioFormat().setQuality(Format::Quality::high);
    EXPECT_EQ(mp3->customizableFeatureSet(), four);
}

TEST(AudioPresets, AcceptedFiles)
{
    auto mp3 = PresetClass::of<MP3Preset>().make();
    auto hevc = PresetClass::of<HEVCPreset>().make();
    auto audio = makeAudioFile(QStringLiteral("/a.wav"), {2}, 5);
    // The empty list gives a video without an audio track, the case that separates the two
    // presets: MP3 needs sound and takes a video just for its audio, while HEVC needs a picture
    // and accepts a silent video but not an audio file.
    auto silentVideo = makeVideoFile(QStringLiteral("/v.mp4"), {});
    auto video = makeVideoFile(QStringLiteral("/w.mp4"), {2});
    EXPECT_TRUE(mp3->canHandleFile(*audio));
    EXPECT_TRUE(mp3->canHandleFile(*video));
    EXPECT_FALSE(mp3->canHandleFile(*silentVideo));
    EXPECT_TRUE(hevc->canHandleFile(*silentVideo));
    EXPECT_FALSE(hevc->canHandleFile(*audio));
    for (MediaFile::FileType type : {MediaFile::FileType::picture, MediaFile::FileType::pdf, MediaFile::FileType::text}) {
        KindFile other(QStringLiteral("/x"), type);
        EXPECT_FALSE(mp3->canHandleFile(other));
    }
}

TEST(ImagePresets, FilesFiltersAndReset)
{
    KindFile picture(QStringLiteral("/p.png"), MediaFile::FileType::picture);
    PDFFile page(QUrl::fromLocalFile(QStringLiteral("/d.pdf")), nullptr);
    // This entry marks a single page of a PDF. The document below lacks it and is refused by each
    // preset in the loop, even by those that accept pages.
    page.additionalPayloadData.insert(QStringLiteral("PDFPage"), 1);
    PDFFile document(QUrl::fromLocalFile(QStringLiteral("/e.pdf")), nullptr);
    for (const PresetClass* presetClass : PresetRegistry::imagePresetTypes()) {
        // TextPreset is registered among the image types, but the expectations in this loop do not
        // apply to it. Comparing addresses works because PresetClass::of hands out the same object
        // that the registry lists.
        if (presetClass == &PresetClass::of<TextPreset>())
            continue;
        SCOPED_TRACE(presetClass->className().toStdString());
        auto preset = presetClass->make();
        const bool takesPages = presetClass != &PresetClass::of<AVIFPreset>()
                                && presetClass != &PresetClass::of<JPEGXLPreset>()
                                && presetClass != &PresetClass::of<WebPPreset>();
        EXPECT_TRUE(preset->canHandleFile(picture));
        EXPECT_EQ(preset->canHandleFile(page), takesPages);
        EXPECT_FALSE(preset->canHandleFile(document));
        EXPECT_FALSE(preset->supportsStitching());
    }
    EXPECT_EQ(PresetClass::of<JPEGPreset>().make()->pathExtension(), QStringLiteral("jpg"));
    EXPECT_EQ(PresetClass::of<PNGDataURIPreset>().make()->pathExtension(), QStringLiteral("txt"));
    EXPECT_EQ(PresetClass::of<WebPPreset>().make()->customizableFeatureSet(),
              Preset::FeatureSet{Preset::Feature::sizeRestriction});

    auto png = PresetClass::of<PNGPreset>().make();
    PersistedDictionary dictionary = png->dictionaryRepresentation();
    EXPECT_EQ(dictionary.value(QStringLiteral("ImageFilters")).toList().size(), 0);
    // A missing key would also read as a list of size 0, so this check is what proves that an
    // empty filter list is really written.
    EXPECT_TRUE(dictionary.contains(QStringLiteral("ImageFilters")));
    SepiaToneImageFilter sepia;
    sepia.setIntensity(0.25);
    GaussianBlurImageFilter blur;
    blur.setRadius(3.0);
    QVariantMap refused = GaussianBlurImageFilter().dictionaryRepresentation();
    refused.insert(QStringLiteral("id"), QStringLiteral("not a UUID"));
    // Five entries, of which the first and the last are good. The second has an unknown type, the
    // third has no type at all and the fourth has a known type but an id that is not a UUID. A bad
    // entry is skipped by itself: the preset still loads, and the good filters keep their order.
    const QVariantList stored{sepia.dictionaryRepresentation(),
                              QVariantMap{{QStringLiteral("filterTypeID"), QStringLiteral("com.halvard.filter.unknown")}},
                              QVariantMap{{QStringLiteral("radius"), 9.0}},
                              refused,
                              blur.dictionaryRepresentation()};
    dictionary.insert(QStringLiteral("ImageFilters"), stored);
    // The capture has to exist before make runs, since the messages about skipped entries are
    // logged during loading. Each of the three bad entries gives one message of its own kind.
    LogCapture log;
    auto loaded = PresetClass::of<PNGPreset>().make(dictionary);
    ASSERT_NE(loaded, nullptr);
    auto& image = dynamic_cast<ImagePreset&>(*loaded);
    ASSERT_EQ(image.filters().size(), 2);
    EXPECT_NE(dynamic_cast<SepiaToneImageFilter*>(image.filters()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<GaussianBlurImageFilter*>(image.filters()[1].get()), nullptr);
    EXPECT_EQ(image.filters()[0]->id(), sepia.id());
    EXPECT_EQ(image.filters()[1]->id(), blur.id());
    EXPECT_EQ(log.count(QStringLiteral("No filter with ID com.halvard.filter.unknown")), 1);
    EXPECT_EQ(log.count(QStringLiteral("No filter type ID in ")), 1);
    EXPECT_EQ(log.count(QStringLiteral("No ID in: ")), 1);
    // Written back, the two loaded filters are the two good entries unchanged.
    const QVariantList written = loaded->dictionaryRepresentation().value(QStringLiteral("ImageFilters")).toList();
    EXPECT_EQ(written, (QVariantList{stored[0], stored[4]}));
    // Gives reset something to clear besides the filters; without it the last check would hold for
    // a format that never had a restriction.
    image.imageFormat().setFileSizeRestriction(300);
    loaded->reset();
    EXPECT_TRUE(image.filters().isEmpty());
    EXPECT_FALSE(image.imageFormat().fileSizeRestriction().has_value());
}

TEST(VideoPresets, ContainersBurnInKeysAndReset)
{
    auto hevc = PresetClass::of<HEVCPreset>().make();
    auto& hevcPreset = dynamic_cast<VideoPreset&>(*hevc);
    EXPECT_EQ(hevcPreset.container(), Format::Container::mp4);
    EXPECT_EQ(dynamic_cast<VideoPreset&>(*PresetClass::of<AV1Preset>().make()).container(), Format::Container::mkv);

    PersistedDictionary withoutContainer = hevc->dictionaryRepresentation();
    // A missing container is not replaced by the class default. The preset loads with none instead
    // of mp4, and since the file extension depends on the container, it then has no extension
    // either.
    withoutContainer.remove(QStringLiteral("ZQContainer"));
    auto loaded = PresetClass::of<HEVCPreset>().make(withoutContainer);
    EXPECT_EQ(dynamic_cast<VideoPreset&>(*loaded).container(), Format::Container::none);
    EXPECT_FALSE(loaded->pathExtension().has_value());

    hevcPreset.setBurnSubtitlesIntoVideo(true);
    // Subtitles can be drawn into the picture only when the video is encoded again, so copy cannot
    // stand beside burning in. The format ends up at medium, and the preset's dictionary holds the
    // same quality as the format's own dictionary.
    hevcPreset.videoFormat().setQuality(Format::Quality::copy);
    const PersistedDictionary burned = hevc->dictionaryRepresentation();
    EXPECT_EQ(burned.value(QStringLiteral("ZQVideoFormat")).toMap().value(QStringLiteral("ZQQuality")),
              hevcPreset.videoFormat().dictionaryRepresentation().value(QStringLiteral("ZQQuality")));
    EXPECT_EQ(hevcPreset.videoFormat().quality(), Format::Quality::medium);
    // With untouched options just the offset is written; the font name and size stay out of the
    // dictionary until they are set.
    EXPECT_EQ(burned.value(QStringLiteral("ZQBurnedSubtitleOptions")).toMap().keys(),
              QStringList{QStringLiteral("ZQVerticalOffset")});

    PersistedDictionary colour = hevc->dictionaryRepresentation();
    // An older key: true is taken over as HDR colour handling on loading, and the key is not
    // written again afterwards.
    colour.insert(QStringLiteral("ZQMaintainColorspace"), true);
    colour.insert(QStringLiteral("ZQBurnedSubtitleOptions"),
                  QVariantMap{{QStringLiteral("ZQFontName"), QStringLiteral("No Such Font Family")},
                              {QStringLiteral("ZQFontSize"), 18}});
    auto hdr = PresetClass::of<HEVCPreset>().make(colour);
    auto& hdrPreset = dynamic_cast<VideoPreset&>(*hdr);
    EXPECT_EQ(hdrPreset.videoFormat().colorHandling(), VideoFormat::ColorHandling::hdr);
    EXPECT_EQ(hdrPreset.burnedSubtitleOptions().fontName, QStringLiteral("No Such Font Family"));
    EXPECT_EQ(hdrPreset.burnedSubtitleOptions().fontSize, 18);
    // An unknown font family does not lose the stored choice. Name and size stay as loaded, and
    // the fallback happens only when font() is asked for, so the name can still take effect where
    // that font is installed.
    EXPECT_EQ(hdrPreset.burnedSubtitleOptions().font(), VideoPreset::BurnedSubtitleOptions::Font::defaultFont());
    EXPECT_FALSE(hdr->dictionaryRepresentation().contains(QStringLiteral("ZQMaintainColorspace")));

    auto xbox = PresetClass::of<XboxPreset>().make();
    auto& xboxPreset = dynamic_cast<VideoPreset&>(*xbox);
    EXPECT_EQ(xboxPreset.videoFormat().resolutionRestriction(), Resolution(1280, 720));
    EXPECT_EQ(xbox->tags().last(), QStringLiteral("1280x720"));

    // DNxHD keeps 16-bit little-endian PCM at 48 kHz, also after a reset.
    auto dnxhd = PresetClass::of<DNxHDPreset>().make();
    auto& dnxhdAudio = dynamic_cast<PCMFormat&>(dynamic_cast<AudioPreset&>(*dnxhd).audioFormat());
    EXPECT_FALSE(dnxhdAudio.usesBigEndian());
    dnxhd->reset();
    // Fetched again from the preset, so that the checks see the format in use after the reset even
    // if reset put a new object in place.
    auto& resetAudio = dynamic_cast<PCMFormat&>(dynamic_cast<AudioPreset&>(*dnxhd).audioFormat());
    EXPECT_FALSE(resetAudio.usesBigEndian());
    EXPECT_EQ(resetAudio.sampleBits(), 16);
    EXPECT_EQ(resetAudio.frequency(), 48000);

    auto xvid = PresetClass::of<XvidPreset>().make();
    auto& xvidFormat = dynamic_cast<MPEG4Format&>(dynamic_cast<VideoPreset&>(*xvid).videoFormat());
    xvidFormat.setVideoTag(QStringLiteral("ABCD"));
    xvid->reset();
    // This reads through the reference taken before the reset, so it relies on reset changing the
    // existing format in place. The tag "ABCD" was set first to show that reset really writes XVID
    // back.
    EXPECT_EQ(xvidFormat.videoTag(), QStringLiteral("XVID"));
    auto flv = PresetClass::of<FLVPreset>().make();
    flv->reset();
    // Reset values differ between the classes: FLV is left without a fixed frequency, while the
    // MPEG-4 based preset below gets 44100 Hz.
    EXPECT_FALSE(dynamic_cast<AudioPreset&>(*flv).audioFormat().frequency().has_value());
    auto mpeg4 = PresetClass::of<MP4MPEG4BasedPreset>().make();
    mpeg4->reset();
    EXPECT_EQ(dynamic_cast<AudioPreset&>(*mpeg4).audioFormat().frequency(), 44100);

    // Here the registry has to find the class from the dictionary alone, unlike calls to make on a
    // known PresetClass.
    auto proResPCM = PresetRegistry::createPreset(PresetClass::of<ProResPCMPreset>().make()->dictionaryRepresentation());
    ASSERT_NE(proResPCM, nullptr);
    EXPECT_TRUE(PresetClass::of<ProResPCMPreset>().isClassOf(*proResPCM));
}

TEST(VideoPresets, FeatureSetFollowsCopying)
{
    using Feature = Preset::Feature;
    auto mp4 = PresetClass::of<MP4Preset>().make();
    auto& preset = dynamic_cast<VideoPreset&>(*mp4);
    preset.audioFormat().setQuality(Format::Quality::copy);
    // Copying the audio removes the audio features and those that touch both streams, such as
    // speed and stitching. What remains concerns the video, and it goes too once the video is
    // copied as well.
    EXPECT_EQ(mp4->customizableFeatureSet(), (Preset::FeatureSet{Feature::bitrate, Feature::maxBitrate,
                                                                 Feature::fileSizeRestriction, Feature::transform}));
    preset.videoFormat().setQuality(Format::Quality::copy);
    EXPECT_TRUE(mp4->customizableFeatureSet().isEmpty());
}

TEST(MP4Presets, EncoderSwitchAndTunings)
{
    auto mp4 = PresetClass::of<MP4Preset>().make();
    auto& preset = dynamic_cast<MP4Preset&>(*mp4);
    auto& h264 = dynamic_cast<H264Format&>(preset.videoFormat());
    EXPECT_TRUE(h264.presetAllowsAdditionalFormats());
    h264.setBitrate(4321);
    h264.setHardwareAccelerationEnabled(false);
    // The spy starts after the settings above. Choosing the encoder already in use must not emit
    // anything, and a real switch emits exactly once.
    QSignalSpy formats(&preset, &VideoPreset::videoFormatChanged);
    preset.setEncoder(MP4Preset::Encoder::h264);
    EXPECT_EQ(formats.count(), 0);
    preset.setEncoder(MP4Preset::Encoder::hevc);
    EXPECT_EQ(formats.count(), 1);
    // The switch puts a format of another type in place, so the h264 reference must not be used
    // from here on. Bitrate and the hardware setting are carried over to the new format, and the
    // bitrate survives the way back as well.
    auto& hevc = dynamic_cast<HEVCFormat&>(preset.videoFormat());
    EXPECT_EQ(hevc.bitrate(), 4321);
    EXPECT_FALSE(hevc.isHardwareAccelerationEnabled());
    preset.setEncoder(MP4Preset::Encoder::h264);
    EXPECT_EQ(dynamic_cast<H264Format&>(preset.videoFormat()).bitrate(), 4321);

    struct Tuning
    {
        // A pointer to the configuring method lets one loop run the same checks for both tunings;
        // just the expected values differ.
        void (MP4Preset::*configure)();
        bool allowsCopying;
        int constantQuality;
    };
    for (const Tuning& tuning : {Tuning{&MP4Preset::configureForSmallFile, false, 40},
                                 Tuning{&MP4Preset::configureForHighQuality, true, 70}}) {
        // A fresh preset for each tuning, so that nothing the first one set can satisfy the checks
        // of the second.
        auto tuned = PresetClass::of<MP4Preset>().make();
        auto& tunedPreset = dynamic_cast<MP4Preset&>(*tuned);
        (tunedPreset.*tuning.configure)();
        EXPECT_EQ(tunedPreset.encoder(), MP4Preset::Encoder::hevc);
        auto& format = dynamic_cast<HEVCFormat&>(tunedPreset.videoFormat());
        EXPECT_TRUE(format.isHardwareAccelerationEnabled());
        EXPECT_EQ(format.allowCopyingOfCompatibleTrack(), tuning.allowsCopying);
        EXPECT_EQ(format.quality(), Format::Quality::custom);
        EXPECT_EQ(format.customQualityType(), VideoFormat::CustomQualityType::constantQuality);
        EXPECT_EQ(format.constantQuality(), tuning.constantQuality);
        // Stored as HEVC, restored as HEVC with the stored settings.
        auto restored = PresetClass::of<MP4Preset>().make(tuned->dictionaryRepresentation());
        // A new preset of this class starts with H.264, so the cast succeeds only if loading
        // switches to the stored encoder. The quality, 40 or 70, then shows that the stored
        // settings went into that HEVC format.
        auto& restoredFormat = dynamic_cast<HEVCFormat&>(dynamic_cast<MP4Preset&>(*restored).videoFormat());
        EXPECT_EQ(restoredFormat.constantQuality(), tuning.constantQuality);
    }

    auto mkv = PresetClass::of<MKVPreset>().make();
    EXPECT_EQ(dynamic_cast<VideoPreset&>(*mkv).container(), Format::Container::mkv);
    EXPECT_EQ(mkv->dictionaryRepresentation().value(QStringLiteral("Encoder")).toString(), QStringLiteral("h264"));
}

TEST(DevicePresets, DeviceShapesFormatsAndPersists)
{
    auto iphone = PresetClass::of<iPhonePreset>().make();
    auto& preset = dynamic_cast<DeviceBasedPreset&>(*iphone);
    EXPECT_EQ(iphone->name(), QStringLiteral("iPhone"));
    EXPECT_EQ(preset.container(), Format::Container::mp4Mobile);
    auto& h264 = dynamic_cast<H264Format&>(preset.videoFormat());
    EXPECT_EQ(h264.level(), 51);
    EXPECT_EQ(h264.constantQuality(), 50);
    EXPECT_TRUE(h264.doesNotAllowCustomSize());
    EXPECT_FALSE(h264.presetAllowsAdditionalFormats());
    // Both optionals are checked with ASSERT because the next statement dereferences them; a mere
    // EXPECT would go on into an empty value.
    ASSERT_TRUE(h264.scaling() && h264.scaling()->resolutionScaling());
    EXPECT_EQ(h264.scaling()->resolutionScaling()->width(), 3840);
    EXPECT_EQ(preset.audioFormat().channels(), AudioFormat::Channels::stereo);
    EXPECT_FALSE(preset.allowQuickTimeMetadata());
    auto appleTV = PresetClass::of<AppleTVPreset>().make();
    // The stereo limit belongs to the device and not to all device presets: this one does not
    // force it.
    EXPECT_NE(dynamic_cast<AudioPreset&>(*appleTV).audioFormat().channels(), AudioFormat::Channels::stereo);

    // "Product" round-trips; without it, "ZQProductName" picks the device.
    const PersistedDictionary stored = iphone->dictionaryRepresentation();
    EXPECT_EQ(stored.value(QStringLiteral("Product")).typeId(), QMetaType::QByteArray);
    // The setting is stored inverted: allowQuickTimeMetadata false becomes
    // DisableQuickTimeMetadata true.
    EXPECT_EQ(stored.value(QStringLiteral("DisableQuickTimeMetadata")), QVariant(true));
    auto restored = PresetClass::of<iPhonePreset>().make(stored);
    EXPECT_EQ(dynamic_cast<DeviceBasedPreset&>(*restored).device(), iPhonePreset::staticDefaultDevice());

    PersistedDictionary legacy = PresetClass::of<iPadPreset>().make()->dictionaryRepresentation();
    legacy.remove(QStringLiteral("Product"));
    legacy.insert(QStringLiteral("ZQProductName"), QStringLiteral("iPad (2015 or later)"));
    EXPECT_NE(PresetClass::of<iPadPreset>().make(legacy), nullptr);
    // Unreadable product data does not make loading fail. The product name inserted above is still
    // in the dictionary at this point.
    legacy.insert(QStringLiteral("Product"), QByteArray("broken"));
    EXPECT_NE(PresetClass::of<iPadPreset>().make(legacy), nullptr);

    PersistedDictionary olderAppleTV = appleTV->dictionaryRepresentation();
    olderAppleTV.remove(QStringLiteral("DisableQuickTimeMetadata"));
    // The older allowing key does not switch the metadata on by itself, so the result stays false.
    // It takes DisableQuickTimeMetadata with the value false, inserted below, to get true.
    olderAppleTV.insert(QStringLiteral("HVAllowQuickTimeMetadata"), true);
    EXPECT_FALSE(dynamic_cast<VideoPreset&>(*PresetClass::of<AppleTVPreset>().make(olderAppleTV)).allowQuickTimeMetadata());
    olderAppleTV.insert(QStringLiteral("DisableQuickTimeMetadata"), false);
    EXPECT_TRUE(dynamic_cast<VideoPreset&>(*PresetClass::of<AppleTVPreset>().make(olderAppleTV)).allowQuickTimeMetadata());

    // Reset names a default-named preset after its device.
    appleTV->reset();
    EXPECT_EQ(appleTV->name(), QStringLiteral("AppleTV 4K"));
    // Counterpart to the reset above: a name given by the user must survive, because reset may
    // only replace the default name.
    auto renamed = PresetClass::of<AppleTVPreset>().make(QStringLiteral("com.halvard.apple.tv_1"), QStringLiteral("Mine"));
    renamed->reset();
    EXPECT_EQ(renamed->name(), QStringLiteral("Mine"));
    auto plex = PresetClass::of<PlexPreset>().make();
    plex->reset();
    EXPECT_EQ(plex->name(), QStringLiteral("Plex"));
    QCoreApplication::processEvents();
}

TEST(CustomVideoPresets, ClassesCarrySettingsAndLegacyNames)
{
    auto custom = PresetClass::of<CustomVideoPreset>().make();
    auto& preset = dynamic_cast<CustomVideoPreset&>(*custom);
    EXPECT_TRUE(custom->name().isEmpty());
    EXPECT_TRUE(custom->isCustom());
    EXPECT_EQ(preset.container(), Format::Container::mp4);
    EXPECT_NE(dynamic_cast<H264Format*>(&preset.videoFormat()), nullptr);
    preset.videoFormat().setBitrate(2500);
    // Changing the class replaces the format object but keeps its settings: the 2500 set on the
    // H.264 format is found again on the HEVC one. That is why the format is fetched anew after
    // the switch.
    preset.setVideoFormatClass(HEVCFormat::identifier());
    EXPECT_NE(dynamic_cast<HEVCFormat*>(&preset.videoFormat()), nullptr);
    EXPECT_EQ(preset.videoFormat().bitrate(), 2500);
    preset.setContainer(Format::Container::webM);
    EXPECT_FALSE(preset.supportsSubtitleMuxing());
    preset.setContainer(Format::Container::mxf);
    EXPECT_TRUE(preset.supportsSubtitleMuxing());

    PersistedDictionary dictionary = custom->dictionaryRepresentation();
    // The two audio entries disagree on purpose: the identifier names MP3, the older class name
    // AAC. The identifier wins. The keys are then removed one after the other, so the next load
    // has to rely on the class name, which is translated to com.halvard.aac, and the last one has
    // nothing left.
    dictionary.insert(QStringLiteral("AudioFormatTypeIdentifier"), QStringLiteral("com.halvard.mp3"));
    dictionary.insert(QStringLiteral("ZQAudioFormatClass"), QStringLiteral("Talvo_3.AACFormat"));
    auto loaded = PresetClass::of<CustomVideoPreset>().make(dictionary);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(dynamic_cast<MP3Format*>(&dynamic_cast<CustomVideoPreset&>(*loaded).audioFormat()), nullptr);
    EXPECT_NE(dynamic_cast<HEVCFormat*>(&dynamic_cast<CustomVideoPreset&>(*loaded).videoFormat()), nullptr);

    dictionary.remove(QStringLiteral("AudioFormatTypeIdentifier"));
    auto legacy = PresetClass::of<CustomVideoPreset>().make(dictionary);
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(dynamic_cast<CustomVideoPreset&>(*legacy).audioFormatClass(), QStringLiteral("com.halvard.aac"));

    dictionary.remove(QStringLiteral("ZQAudioFormatClass"));
    LogCapture log;
    // Without any hint of the audio format the whole preset is refused, although the video format
    // is still described, and both messages are logged once.
    EXPECT_EQ(PresetClass::of<CustomVideoPreset>().make(dictionary), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Neither format identifier or format class name found in ")), 1);
    EXPECT_EQ(log.count(QStringLiteral("No audio or video format class name in ")), 1);
}

TEST(FullyCustomVideoPresets, SplittingTable)
{
    struct Case
    {
        QString text;
        QStringList arguments;
    };
    // The rules follow a shell in a simple form. Runs of spaces, tabs and newlines separate
    // arguments, and quotes group text and are dropped, also within a word: x'y z'w gives the one
    // argument "xy zw". The other kind of quote inside quotes is plain text, and a backslash keeps
    // the next space. Empty quoted pieces yield no argument, an open quote runs to the end of the
    // text and a trailing backslash is dropped.
    const QList<Case> cases{
        {QString(), {}},
        {QStringLiteral("-a   -b"), {QStringLiteral("-a"), QStringLiteral("-b")}},
        {QStringLiteral("-vf \"scale=1 2\""), {QStringLiteral("-vf"), QStringLiteral("scale=1 2")}},
        {QStringLiteral("\"it's\""), {QStringLiteral("it's")}},
        {QStringLiteral("one\\ two"), {QStringLiteral("one two")}},
        {QStringLiteral("\"\" ''"), {}},
        {QStringLiteral("x'y z'w\tnext\nline"), {QStringLiteral("xy zw"), QStringLiteral("next"), QStringLiteral("line")}},
        {QStringLiteral("'open quote"), {QStringLiteral("open quote")}},
        {QStringLiteral("end\\"), {QStringLiteral("end")}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(FullyCustomVideoPreset::splitArguments(testCase.text), testCase.arguments) << testCase.text.toStdString();
}

TEST(FullyCustomVideoPresets, ArgumentsAndConfirmation)
{
    auto made = PresetClass::of<FullyCustomVideoPreset>().make();
    auto& preset = dynamic_cast<FullyCustomVideoPreset&>(*made);
    auto inputFile = makeVideoFile(QStringLiteral("/in put.mov"), {2});
    const MediaFile& input = *inputFile;
    const QUrl output = QUrl::fromLocalFile(QStringLiteral("/out.mkv"));
    using Builder = FullyCustomVideoPreset::FullyCustomPresetArgumentBuilder;
    // The path with a space stays a single element without quotes, since the arguments are a list
    // and not a command line that is split again.
    EXPECT_EQ(Builder::arguments(preset, input, output, false),
              (QStringList{QStringLiteral("-y"), QStringLiteral("-i"), QStringLiteral("/in put.mov"), QStringLiteral("-c:v"),
                           QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                           QStringLiteral("/out.mkv")}));
    preset.fullyCustomVideoFormat().arguments = QStringLiteral("-crf 20");
    preset.setAdditionalArguments(QStringLiteral("-movflags +faststart"));
    auto silent = makeVideoFile(QStringLiteral("/s.mov"), {});
    // The range is written with one decimal, so 12.34 becomes "12.3" and 30 becomes "30.0". The
    // second number goes to -t unchanged, so it is a length and not an end time.
    silent->setTimeRange(TimeRange(12.34, 30));
    // The last parameter, true here, adds "-threads 1". The format's own arguments follow the
    // video encoder directly, -an takes the place of the audio encoder because the file has no
    // audio, and the additional arguments come last before the output path.
    EXPECT_EQ(Builder::arguments(preset, *silent, output, true),
              (QStringList{QStringLiteral("-y"), QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-i"),
                           QStringLiteral("/s.mov"), QStringLiteral("-ss"), QStringLiteral("12.3"), QStringLiteral("-t"),
                           QStringLiteral("30.0"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"),
                           QStringLiteral("20"), QStringLiteral("-an"), QStringLiteral("-movflags"),
                           QStringLiteral("+faststart"), QStringLiteral("/out.mkv")}));

    // Without the stored texts the initial encoders apply.
    PersistedDictionary dictionary = made->dictionaryRepresentation();
    dictionary.remove(QStringLiteral("Arguments"));
    // Arguments exists twice: at the top for the additional arguments and inside the video format
    // for those of the encoder. The nested map is a copy, so it has to be inserted again after the
    // removals.
    QVariantMap video = dictionary.value(QStringLiteral("ZQVideoFormat")).toMap();
    video.remove(QStringLiteral("Encoder"));
    video.remove(QStringLiteral("Arguments"));
    dictionary.insert(QStringLiteral("ZQVideoFormat"), video);
    auto loaded = PresetClass::of<FullyCustomVideoPreset>().make(dictionary);
    auto& loadedPreset = dynamic_cast<FullyCustomVideoPreset&>(*loaded);
    EXPECT_EQ(loadedPreset.fullyCustomVideoFormat().encoder, QStringLiteral("libx264"));
    EXPECT_TRUE(loadedPreset.fullyCustomVideoFormat().arguments.isEmpty());
    EXPECT_TRUE(loadedPreset.additionalArguments().isEmpty());
    EXPECT_FALSE(loadedPreset.needsArgumentConfirmation());

    // One that arrives from an imported file or a backup waits for the user.
    auto imported = PresetRegistry::createPreset(made->dictionaryRepresentation());
    auto& importedPreset = dynamic_cast<FullyCustomVideoPreset&>(*imported);
    EXPECT_TRUE(importedPreset.needsArgumentConfirmation());
    // The builder is made while the confirmation is still open and is kept for later. Making it
    // succeeds; it is buildArguments that reports the error.
    auto builder = imported->createArgumentBuilder({inputFile}, GroupCustomizations(), output);
    EXPECT_TRUE(awaitTask(builder->buildArguments()).errorAs<ArgumentBuilderError>().has_value());
    // Writing and loading again must not count as consent: make does not demand a confirmation by
    // itself, as shown above, but it keeps one that is already pending in the dictionary.
    auto kept = PresetClass::of<FullyCustomVideoPreset>().make(imported->dictionaryRepresentation());
    EXPECT_TRUE(dynamic_cast<FullyCustomVideoPreset&>(*kept).needsArgumentConfirmation());
    importedPreset.confirmArguments();
    EXPECT_FALSE(imported->dictionaryRepresentation().contains(QStringLiteral("HVArgumentsNeedConfirmation")));
    // The same builder now succeeds, so it looks at the preset's state when the arguments are
    // built and not when the builder was made.
    const TaskOutcome<QStringList> built = awaitTask(builder->buildArguments());
    ASSERT_TRUE(built.value.has_value());
    EXPECT_EQ(built.value->first(), QStringLiteral("-y"));
}
