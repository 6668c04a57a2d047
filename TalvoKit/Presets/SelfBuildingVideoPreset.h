#pragma once

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCore/Localization/Localized.h"

#include <functional>
#include <memory>
#include <utility>

// The base of a video preset class with a builder of its own, which the
// argument-builder library supplies through the class's factory
// (ArgumentBuilders::install()); until it is set the builder throws
// ArgumentBuilderError. The setter hands back the factory it replaces. None
// of these presets joins several files into one.
template<typename PresetType>
class SelfBuildingVideoPreset : public VideoPreset
{
public:
    using Factory = std::function<std::unique_ptr<ArgumentBuilder>(
        PresetType& preset, const Preset::MediaFiles& files, const GroupCustomizations& customizations,
        const QUrl& destination)>;

    static Factory setBuilderFactory(Factory factory) { return std::exchange(storage(), std::move(factory)); }

    bool supportsStitching() const override { return false; }
    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override
    {
        if (!storage())
            throw ArgumentBuilderError(Localized(QStringLiteral("Video conversions are not available in this version."),
                                                 HV::Bundle::talvoKit()));
        return storage()(static_cast<PresetType&>(*this), files, customizations, destination);
    }

protected:
    using VideoPreset::VideoPreset;

private:
    static Factory& storage()
    {
        static Factory factory;
        return factory;
    }
};

// AAC through the system's encoder, copying HE-AAC and MP3 tracks, without
// the formats a preset may add: the audio format of the presets whose
// builders never encode audio themselves.
std::unique_ptr<AudioFormat> fixedAACFormat();
