/*
 * Gives the audio and the video preset class the function that makes their argument builders. Both
 * functions capture nothing and work from their parameters alone. The registration runs from a
 * static initializer as well as through install().
 */
#include "TalvoKit/ArgumentBuilders.h"

#include "TalvoKit/AudioFilesArgumentBuilder.h"
#include "TalvoKit/AudioPreset.h"
#include "TalvoKit/VideoFilesArgumentBuilder.h"
#include "TalvoKit/VideoPreset.h"

namespace ArgumentBuilders {

void install()
{
    AudioPreset::setAudioFilesBuilderFactory([](AudioPreset& preset, const Preset::MediaFiles& files,
                                                const GroupCustomizations& customizations,
                                                const QUrl& destination) -> std::unique_ptr<ArgumentBuilder> {
        // castFiles leaves out what is no AudioFile, so the builder may hold fewer files than the
        // preset passed: three files with one of another kind give two.
        return std::make_unique<AudioFilesArgumentBuilder<AudioFile, AudioPreset>>(
            preset, castFiles<AudioFile>(files), customizations, destination);
    });
    VideoPreset::setVideoFilesBuilderFactory([](VideoPreset& preset, const Preset::MediaFiles& files,
                                                const GroupCustomizations& customizations,
                                                const QUrl& destination) -> std::unique_ptr<ArgumentBuilder> {
        return std::make_unique<VideoFilesArgumentBuilder<VideoFile, VideoPreset>>(
            preset, castFiles<VideoFile>(files), customizations, destination);
    });
}

namespace {

// The value itself does not matter: the constant is there so that its initializer calls install()
// during static initialization.
const bool installedAtLoad = [] {
    install();
    return true;
}();

} // namespace

} // namespace ArgumentBuilders
