/*
 * Connects preset classes to the argument builders that carry out their conversions. Each preset
 * class gets a factory lambda that takes the preset, its files, the group customizations and the
 * destination, and returns a new builder. The lambdas capture nothing, so whatever a conversion
 * needs arrives in the call. The constant at the end runs install() during static initialization;
 * later a preset's createArgumentBuilder calls its factory and passes itself by reference, as
 * AudioPreset does.
 */
#include "TalvoKit/Presets/ArgumentBuilders.h"

#include "TalvoKit/Arguments/AnimatedImageArgumentBuilders.h"
#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Arguments/AudioToVideoArgumentBuilder.h"
#include "TalvoKit/Arguments/ColorReplacementArgumentBuilder.h"
#include "TalvoKit/Arguments/Helper/GIFAnimationArgumentBuilder.h"
#include "TalvoKit/Arguments/Helper/ImageProcessorArgumentBuilder.h"
#include "TalvoKit/Arguments/HLSStreamArgumentBuilder.h"
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"
#include "TalvoKit/Arguments/VideoToImagesArgumentBuilder.h"
#include "TalvoKit/Presets/AnimatedImagePresets.h"
#include "TalvoKit/Presets/AudioPreset.h"
#include "TalvoKit/Presets/AudioToVideoPreset.h"
#include "TalvoKit/Presets/ColorReplacementPreset.h"
#include "TalvoKit/Presets/HLSStreamPreset.h"
#include "TalvoKit/Presets/ImagePreset.h"
#include "TalvoKit/Presets/VideoPreset.h"
#include "TalvoKit/Presets/VideoToImagesPreset.h"

#include "HVCore/Localization/Localized.h"

namespace ArgumentBuilders {

namespace {

// Sets the factory of a preset class whose builder takes its files as
// `File` values.
template<typename PresetType, template<typename, typename> typename Builder, typename File = VideoFile>
void installVideoBuilder()
{
    // PresetType, Builder and File are fixed at compile time, so each instantiation produces its
    // own lambda and no runtime switch over preset classes is needed.
    PresetType::setBuilderFactory([](PresetType& preset, const Preset::MediaFiles& files,
                                     const GroupCustomizations& customizations,
                                     const QUrl& destination) -> std::unique_ptr<ArgumentBuilder> {
        QList<std::shared_ptr<File>> videoFiles = castFiles<File>(files);
        // Only an empty cast result is refused. A preset named "APNG" then reports that "APNG"
        // converts video files only, instead of a builder being made with no input.
        if (videoFiles.isEmpty())
            throw ArgumentBuilderError(Localized(QStringLiteral("The preset “%@” converts video files only."),
                                                 QVariantList{preset.name()}, HV::Bundle::talvoKit()));
        return std::make_unique<Builder<File, PresetType>>(preset, std::move(videoFiles), customizations,
                                                           destination);
    });
}

// Builder must be a template with two type parameters, while AlphaAnimationArgumentBuilder takes
// the animation format as a third. The alias fixes the third so that the template fits.
template<typename File, typename PresetType>
using AVIFBuilder = AlphaAnimationArgumentBuilder<File, PresetType, AVIFAnimation::Format>;
template<typename File, typename PresetType>
using WebPBuilder = AlphaAnimationArgumentBuilder<File, PresetType, WebPAnimation::Format>;
// GIF needs the same reduction to two parameters, but from its own builder template rather than
// the alpha one.
template<typename File, typename PresetType>
using GIFBuilder = GIFAnimationArgumentBuilder<File, PresetType, GIFAnimation::Format>;

void installPresetBuilders()
{
    // None of these calls names a File type, so they all use the default VideoFile and share the
    // empty-list check above.
    installVideoBuilder<APNG::Preset, APNGArgumentBuilder>();
    installVideoBuilder<AVIFAnimation::Preset, AVIFBuilder>();
    installVideoBuilder<WebPAnimation::Preset, WebPBuilder>();
    installVideoBuilder<GIFAnimation::Preset, GIFBuilder>();
    installVideoBuilder<VideoToImagesPreset, VideoToImagesArgumentBuilder>();
    installVideoBuilder<HLSStreamPreset, HLSStreamArgumentBuilder>();
    installVideoBuilder<ColorReplacementPreset, ColorReplacementArgumentBuilder>();
    // Set by hand because this preset takes audio files or pictures, depending on its own
    // counterpart file. Casting to VideoFile would turn such a group away, so the files go on
    // uncast.
    AudioToVideoPreset::setBuilderFactory([](AudioToVideoPreset& preset, const Preset::MediaFiles& files,
                                             const GroupCustomizations& customizations,
                                             const QUrl& destination) -> std::unique_ptr<ArgumentBuilder> {
        return std::make_unique<AudioToVideoArgumentBuilder<AudioToVideoPreset>>(preset, files, customizations,
                                                                                   destination);
    });
}

} // namespace

void install()
{
    installPresetBuilders();
    // The setter swaps the factory unconditionally, so calling install() after another audio
    // factory was set puts this one back.
    AudioPreset::setAudioFilesBuilderFactory([](AudioPreset& preset, const Preset::MediaFiles& files,
                                                const GroupCustomizations& customizations,
                                                const QUrl& destination) -> std::unique_ptr<ArgumentBuilder> {
        // The files can be of both kinds here, because AudioPreset also accepts video files that
        // have an audio track.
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
            // Only pngDataURI has a counterpart of its own; any other ImagePreset action,
            // including one added later, becomes imageConversion.
            const TalvoToolsConversion::Action helperAction = action == ImagePreset::Action::pngDataURI
                                                                  ? TalvoToolsConversion::Action::pngDataURI
                                                                  : TalvoToolsConversion::Action::imageConversion;
            return std::make_unique<ImageProcessorArgumentBuilder<ImagePreset>>(preset, files, customizations,
                                                                                destination, helperAction);
        });
}

namespace {

// The value is not read; the constant exists for its initializer, which runs install() during
// static initialization, so no caller has to do it before the first conversion.
const bool installedAtLoad = [] {
    install();
    return true;
}();

} // namespace

} // namespace ArgumentBuilders
