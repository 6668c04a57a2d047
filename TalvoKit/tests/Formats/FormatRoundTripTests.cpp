/*
 * Checks that formats survive being saved and loaded, that change signals come just for real
 * changes, and that the tables for containers, subtitles and qualities hold. For the round trip, a
 * helper moves settings off their defaults, and the dictionary then goes back into fresh objects
 * by two routes: directly, and through the settings store under the format's identifier. The
 * direct route must match exactly, while the stored one is compared key by key.
 */
#include "TalvoKit/Formats/Audio/AudioFormat.h"
#include "TalvoKit/Formats/Audio/FLACFormat.h"
#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"
#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"
#include "TalvoKit/Formats/DNXHDFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HAPFormat.h"
#include "TalvoKit/Formats/Image/BitmapImageFormat.h"
#include "TalvoKit/Formats/Image/HEICFormat.h"
#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"
#include "TalvoKit/Formats/VideoFormat.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Moves every setting a branch has away from its default, so that a round
// trip that drops or mistypes one shows.
void changeSettings(Format& format)
{
    // The casts are separate ifs rather than an else chain because one object can match several:
    // an H264Format is also a VariableBitrateVideoFormat and a VideoFormat, and needs all three
    // groups of settings. A format with a new setting needs a line here, or the round trip tests
    // just its default.
    if (auto* audio = dynamic_cast<AudioFormat*>(&format)) {
        audio->setChannels(AudioFormat::Channels::surround);
        audio->setFrequency(48000);
        audio->setQuality(Format::Quality::custom);
    }
    if (auto* lossless = dynamic_cast<LosslessAudioFormat*>(&format))
        lossless->setSampleBits(24);
    if (auto* flac = dynamic_cast<FLACFormat*>(&format))
        flac->setCompressionLevel(8);
    if (auto* lossy = dynamic_cast<LossyAudioFormat*>(&format)) {
        lossy->setBitrate(192);
        lossy->setBitrateType(LossyAudioFormat::BitrateType::variable);
        lossy->setAllowCopyingOfCompatibleTrack(false);
    }
    if (auto* image = dynamic_cast<BitmapImageFormat*>(&format)) {
        image->setBitsPerSample(16);
        image->setFileSizeRestriction(500);
        image->setFileSizeRestrictionMargin(20);
        image->setFileSizeRestrictionUsesCompression(true);
        image->setScaling(Scaling::percentual(50));
    }
    if (auto* heic = dynamic_cast<HEICFormat*>(&format)) {
        heic->setCompression(60);
        heic->setPathExtensionOption(HEICFormat::PathExtension::heic);
    }
    if (auto* video = dynamic_cast<VideoFormat*>(&format)) {
        video->setAllowCopyingOfCompatibleTrack(false);
        video->setBitrate(3000);
        video->setCustomQualityType(VideoFormat::CustomQualityType::constantRateFactor);
        video->setScaling(Scaling::percentual(50));
        video->setInterlacement(VideoFormat::Interlacement::deinterlace);
        video->setFramerate(VideoFormat::Framerate::pal());
        video->setColorHandling(VideoFormat::ColorHandling::sdr);
        video->setQuality(Format::Quality::high);
        video->setHardwareAccelerationEnabled(false);
    }
    if (auto* variable = dynamic_cast<VariableBitrateVideoFormat*>(&format)) {
        variable->setCrf(20);
        variable->setConstantQuality(70);
        variable->setMaximumBitrate(5000);
    }
    if (auto* h264 = dynamic_cast<H264Format*>(&format)) {
        h264->setForcedKeyframeInterval(48);
        h264->setProfile(H264Format::Profile::main);
        h264->setAllowCopyingOfOtherCompatibleTracks(false);
    }
    if (auto* hap = dynamic_cast<HAPFormat*>(&format)) {
        hap->setChunks(3);
        hap->setFormat(HAPFormat::Format::hapAlpha);
        hap->setUseCompressor(false);
    }
    if (auto* dnxhd = dynamic_cast<DNXHDFormat*>(&format)) {
        dnxhd->setForcedBitrate({365});
        // Index 3 needs at least four available profiles.
        dnxhd->setProfile(DNXHDFormat::Profile::availableProfiles().at(3));
        dnxhd->setResolution(Resolution(1920, 1080));
    }
}

} // namespace

// Goes through the identifiers the library lists, so a newly listed format is covered without a
// new row.
TEST(FormatRoundTrip, everyFormatRestoresItsDictionaryAlsoThroughTheSettingsStore)
{
    const QStringList identifiers = Format::allFormatIdentifiers();
    // The count is fixed on purpose: adding or removing a format has to be acknowledged here, and
    // an empty list can't pass as success.
    ASSERT_EQ(identifiers.size(), 39);
    const QString suite = QStringLiteral("formats-round-trip");
    for (const QString& identifier : identifiers) {
        SCOPED_TRACE(identifier.toStdString());
        std::unique_ptr<Format> original = Format::makeFormat(identifier);
        // Fatal, because the pointer is dereferenced next; it ends the whole test, so later
        // identifiers are not tried.
        ASSERT_TRUE(original);
        EXPECT_EQ(original->formatIdentifier(), identifier);
        changeSettings(*original);
        const PersistedDictionary written = original->dictionaryRepresentation();

        // A fresh object is used so that a setting which load ignores shows up as its default
        // instead of the changed value.
        std::unique_ptr<Format> direct = Format::makeFormat(identifier);
        direct->load(written);
        EXPECT_EQ(direct->dictionaryRepresentation(), written);

        {
            // The inner scope destroys the writing manager before another one opens the same
            // suite, so the value is read back by an object that never held it.
            SettingsManager store(suite);
            store.storeObject(written, identifier);
        }
        SettingsManager store(suite);
        const PersistedDictionary stored = store.storedObject(identifier).toMap();
        std::unique_ptr<Format> restored = Format::makeFormat(identifier);
        restored->load(stored);
        const PersistedDictionary reread = restored->dictionaryRepresentation();
        // Both key lists must match before values are compared. A dropped key would otherwise read
        // as an invalid value in the loop below.
        ASSERT_EQ(reread.keys(), written.keys());
        for (const QString& key : written.keys()) {
            SCOPED_TRACE(key.toStdString());
            // Same kind: a Boolean stays a Boolean, an integer an integer.
            EXPECT_EQ(reread.value(key).typeId() == QMetaType::Bool, written.value(key).typeId() == QMetaType::Bool);
            // Text is compared because a store may hand a number back in another type: 48000 as a
            // 32-bit or a 64-bit integer gives the same text.
            EXPECT_EQ(reread.value(key).toString(), written.value(key).toString());
            // A QVariant holding a map converts to empty text, so the comparison above says
            // nothing about nested entries, such as a percentage scaling, and the maps are
            // compared themselves.
            if (written.value(key).typeId() == QMetaType::QVariantMap) {
                EXPECT_EQ(reread.value(key).toMap(), written.value(key).toMap());
            }
        }
    }
    // An unknown identifier gives a null pointer, not some default format.
    EXPECT_FALSE(Format::makeFormat(QStringLiteral("com.halvard.unknown")));
}

TEST(FormatRoundTrip, writesOfTheCurrentValueNotifyNobody)
{
    H264Format format;
    QSignalSpy changes(&format, &Format::changed);
    // Medium and high are what a new H264Format already has, so neither write may emit the signal.
    format.setQuality(Format::Quality::medium);
    format.setProfile(H264Format::Profile::high);
    EXPECT_EQ(changes.count(), 0);
    format.setQuality(Format::Quality::ultra);
    format.setScaling(Scaling::percentual(50));
    format.setScaling(Scaling::percentual(50));
    // Ultra counts one and the first 50 percent scaling another; repeating the scaling adds
    // nothing, which needs Scaling to compare by value.
    EXPECT_EQ(changes.count(), 2);
}

TEST(FormatRoundTrip, containersAndQualities)
{
    using C = Format::Container;
    // The value -1 is a real container, none, so it can't serve as a mark for a failed conversion;
    // -2 and 20 show what is refused.
    EXPECT_EQ(KitEnums::fromRawValue<C>(-1), C::none);
    EXPECT_FALSE(KitEnums::fromRawValue<C>(-2));
    EXPECT_FALSE(KitEnums::fromRawValue<C>(20));
    EXPECT_FALSE(KitEnums::fromRawValue<Format::Quality>(5));
    struct Row
    {
        C container;
        QString label;
        // Empty when no ffmpeg muxer name is given for the container. That is separate from the
        // extension: apng and webM have an extension but no muxer name.
        std::optional<QString> muxer;
        QString extension;
    };
    // The rows favour containers whose names differ from one another: mp4Mobile is labelled M4V
    // yet ends in mp4, and iso and vob share the dvd muxer but not the extension.
    const Row rows[] = {{C::none, QString(), std::nullopt, QString()},
                        {C::mp4Mobile, QStringLiteral("M4V"), QStringLiteral("ipod"), QStringLiteral("mp4")},
                        {C::mp4PSP, QStringLiteral("MP4"), QStringLiteral("psp"), QStringLiteral("mp4")},
                        {C::iso, QStringLiteral("ISO"), QStringLiteral("dvd"), QStringLiteral("iso")},
                        {C::vob, QStringLiteral("VOB"), QStringLiteral("dvd"), QStringLiteral("vob")},
                        {C::mpegTS, QStringLiteral("MPEG TS"), QStringLiteral("mpegts"), QStringLiteral("ts")},
                        {C::apng, QStringLiteral("PNG"), std::nullopt, QStringLiteral("png")},
                        {C::webM, QStringLiteral("WEBM"), std::nullopt, QStringLiteral("webm")}};
    for (const Row& row : rows) {
        EXPECT_EQ(KitEnums::label(row.container), row.label);
        EXPECT_EQ(Format::ffmpegFormatName(row.container), row.muxer);
        EXPECT_EQ(Format::pathExtension(row.container), row.extension);
    }
    const auto accepts = [](C container, const char* codec) {
        return Format::supportsSubtitleTrack(container, SubtitleTrack(SubtitleTrack::Format(QString::fromUtf8(codec)), 0));
    };
    // Support is decided per pair of container and codec: mov takes mov_text and eia_608 but not
    // subrip, while mkv takes subrip but not mov_text.
    EXPECT_TRUE(accepts(C::mov, "mov_text") && accepts(C::mp4PSP, "mov_text") && !accepts(C::mkv, "mov_text"));
    EXPECT_TRUE(accepts(C::mov, "eia_608") && accepts(C::mxf, "eia_608") && !accepts(C::mp4, "eia_608"));
    EXPECT_TRUE(accepts(C::mkv, "subrip") && !accepts(C::mov, "subrip") && !accepts(C::avi, "subrip"));
    // An unknown codec is refused even by mkv, which accepts subrip above.
    EXPECT_FALSE(accepts(C::mkv, "none_codec"));
    EXPECT_EQ(Format::defaultSubtitleFormat(C::mxf)->rawValue, QStringLiteral("mov_text"));
    // Four ranges are given and custom has none of its own; it borrows the one for medium.
    const QualityRanges ranges{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    EXPECT_EQ(ranges.range(Format::Quality::custom), ranges.range(Format::Quality::medium));
    EXPECT_TRUE(Format::isAdvanced(Format::Quality::copy));
    EXPECT_EQ(KitEnums::label(Format::Quality::ultra), QStringLiteral("Ultra"));
    EXPECT_EQ(KitEnums::label(AudioFormat::Channels::asSource), QStringLiteral("As Source"));
    EXPECT_FALSE(Format::isAdvanced(Format::Quality::ultra));
}
