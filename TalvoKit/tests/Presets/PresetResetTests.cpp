#include "PresetTestSupport.h"

#include "TalvoKit/Presets/CustomVideoPreset.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include <QCoreApplication>

// Every video preset class: a reset after the resize, the frame rate, the
// quality and the bit rate were changed gives the video settings of a new
// preset of the class again, and keeps the preset's identifier.
TEST(PresetReset, VideoPresetsGetTheirVideoSettingsBack)
{
    int checked = 0;
    for (const PresetClass* presetClass : PresetRegistry::allPresetTypes()) {
        std::unique_ptr<Preset> fresh = presetClass->make();
        std::unique_ptr<Preset> changed = presetClass->make();
        auto* freshVideo = dynamic_cast<VideoPreset*>(fresh.get());
        auto* video = dynamic_cast<VideoPreset*>(changed.get());
        if (!freshVideo || !video)
            continue;
        ++checked;
        const std::string name = presetClass->presetTypeIdentifier().toStdString();
        const PersistedDictionary expected = freshVideo->videoFormat().dictionaryRepresentation();
        VideoFormat& format = video->videoFormat();
        format.setScaling(Scaling::percentual(37));
        format.setFramerate(VideoFormat::Framerate{12, std::nullopt, std::nullopt});
        format.setQuality(format.quality() == Format::Quality::high ? Format::Quality::low : Format::Quality::high);
        format.setBitrate(format.bitrate() + 1234);
        const QString identifier = changed->id();
        changed->reset();
        EXPECT_EQ(video->videoFormat().dictionaryRepresentation(), expected) << name;
        EXPECT_EQ(video->videoFormat().scaling(), freshVideo->videoFormat().scaling()) << name;
        EXPECT_EQ(video->videoFormat().framerate(), freshVideo->videoFormat().framerate()) << name;
        EXPECT_EQ(changed->id(), identifier) << name;
    }
    EXPECT_GT(checked, 10);
    QCoreApplication::processEvents();
}

// An MP4 preset's reset keeps its H.264 format object; one switched to HEVC
// comes back as H.264 with H.264's own
// settings; a custom preset gets its container and formats back.
TEST(PresetReset, TheFormatComesBackToo)
{
    auto fresh = PresetClass::of<MP4Preset>().make();
    auto mp4 = PresetClass::of<MP4Preset>().make();
    auto& preset = static_cast<MP4Preset&>(*mp4);
    // An H.264 preset keeps its format object (editors hold it).
    VideoFormat& h264 = preset.videoFormat();
    h264.setFramerate(VideoFormat::Framerate::pal());
    preset.reset();
    EXPECT_EQ(&preset.videoFormat(), &h264);
    EXPECT_FALSE(h264.framerate().has_value());
    preset.setEncoder(MP4Preset::Encoder::hevc);
    preset.videoFormat().setScaling(Scaling::percentual(50));
    preset.reset();
    EXPECT_EQ(preset.encoder(), MP4Preset::Encoder::h264);
    EXPECT_EQ(preset.videoFormat().dictionaryRepresentation(),
              static_cast<MP4Preset&>(*fresh).videoFormat().dictionaryRepresentation());

    auto custom = PresetClass::of<CustomVideoPreset>().make();
    auto& customPreset = static_cast<CustomVideoPreset&>(*custom);
    const QString videoClass = customPreset.videoFormatClass();
    const Format::Container container = customPreset.container();
    for (const CustomVideoPreset::AvailableFormat& format : CustomVideoPreset::availableVideoFormats()) {
        if (format.formatIdentifier != videoClass) {
            customPreset.setVideoFormatClass(format.formatIdentifier);
            break;
        }
    }
    ASSERT_NE(customPreset.videoFormatClass(), videoClass);
    customPreset.reset();
    EXPECT_EQ(customPreset.videoFormatClass(), videoClass);
    EXPECT_EQ(customPreset.container(), container);
    EXPECT_FALSE(customPreset.videoFormat().scaling().has_value());
    QCoreApplication::processEvents();
}
