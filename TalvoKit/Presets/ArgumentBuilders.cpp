#include "TalvoKit/Presets/ArgumentBuilders.h"

#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Arguments/Helper/ImageProcessorArgumentBuilder.h"
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"
#include "TalvoKit/Presets/AudioPreset.h"
#include "TalvoKit/Presets/ImagePreset.h"
#include "TalvoKit/Presets/VideoPreset.h"

namespace ArgumentBuilders {

void install()
{
    AudioPreset::setAudioFilesBuilderFactory([](AudioPreset& preset, const Preset::MediaFiles& files,
                                                const GroupCustomizations& customizations,
                                                const QUrl& destination) -> std::unique_ptr<ArgumentBuilder> {
        return std::make_unique<AudioFilesArgumentBuilder<AudioFile, AudioPreset>>(
            preset, castFiles<AudioFile>(files), customizations, destination);
    });
    VideoPreset::setVideoFilesBuilderFactory([](VideoPreset& preset, const Preset::MediaFiles& files,
                                                const GroupCustomizations& customizations,
                                                const QUrl& destination) -> std::unique_ptr<ArgumentBuilder> {
        return std::make_unique<VideoFilesArgumentBuilder<VideoFile, VideoPreset>>(
            preset, castFiles<VideoFile>(files), customizations, destination);
    });
    ImagePreset::setImageProcessorBuilderFactory(
        [](ImagePreset& preset, ImagePreset::Action action, const Preset::MediaFiles& files,
           const GroupCustomizations& customizations, const QUrl& destination) -> std::unique_ptr<ArgumentBuilder> {
            const TalvoToolsConversion::Action helperAction = action == ImagePreset::Action::pngDataURI
                                                                  ? TalvoToolsConversion::Action::pngDataURI
                                                                  : TalvoToolsConversion::Action::imageConversion;
            return std::make_unique<ImageProcessorArgumentBuilder<ImagePreset>>(preset, files, customizations,
                                                                                destination, helperAction);
        });
}

namespace {

const bool installedAtLoad = [] {
    install();
    return true;
}();

} // namespace

} // namespace ArgumentBuilders
