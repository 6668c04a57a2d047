#pragma once

#include "TalvoKit/Arguments/Helper/GIFEncoderArguments.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"

namespace GIFAnimationArguments {

// "gifAnimation", "--debug" in debug mode or with debug logging on, then
// the payload.
QStringList arguments(const GIFEncoderArguments& payload);

// The input the helper reads: an image sequence's numbered pattern, else
// the file itself.
QUrl inputURL(const VideoFile& file, const QString& sourcePath);

} // namespace GIFAnimationArguments

// The conversion helper's GIF encoder for the first file: the whole
// conversion travels in the payload (GIFEncoderArguments), the output path
// included. `Animation` is the preset's format class, which holds the loop
// count and the frame rate.
template<typename File, typename PresetType, typename Animation>
class GIFAnimationArgumentBuilder final : public VideoFilesArgumentBuilder<File, PresetType>
{
    using Base = VideoFilesArgumentBuilder<File, PresetType>;

public:
    using Base::Base;

    QCoro::Task<QStringList> buildArguments() override
    {
        const File& file = *this->files().first();
        const VideoTrack& track = file.selectedVideoTrack();
        const Resolution size = this->outputResolution(file, false).value_or(track.resolution());
        const auto* animation = dynamic_cast<const Animation*>(&this->videoFormat());
        const GIFEncoderArguments payload(track.trackNumber(), size.width(), size.height(),
                                          animation ? animation->integralFramerate() : 15,
                                          animation ? animation->loopCount() : 0, track.resolution(), file.crop(),
                                          file.timeRange(), GIFAnimationArguments::inputURL(file, this->sourcePath(file)),
                                          this->destinationURL(), TemporaryDirectoryManager::temporaryDirectoryURL());
        co_return GIFAnimationArguments::arguments(payload);
    }

    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::talvoToolsConversion(); }
};
