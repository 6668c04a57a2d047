#pragma once

#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"
#include "TalvoKit/Values/ImageColorReplacement.h"

namespace ColorReplacementArguments {

// "[1:v]colorkey=<RRGGBBAA>:<similarity>[ckout];[0:v][ckout]overlay[out]":
// the source colour's channels and the tolerance over 255, "%0.2f".
QString filterGraph(const ImageColorReplacement& replacement);

// Writes the plane of the target colour at the frame size to a new
// temporary PNG and gives its path; a failure to write is logged (FFmpeg
// then reports the missing input). Throws ArgumentBuilderError for a frame
// without a size.
QString writeTargetPlane(const ImageColorReplacement& replacement, const Resolution& frame);

// The command line after "-y" (and the low-power option); FFmpeg reads the
// file through `inputPath` when one is given.
QStringList arguments(const ImageColorReplacement& replacement, const QString& planePath, const VideoFile& file,
                      const QString& destination, const QString& inputPath = {});

} // namespace ColorReplacementArguments

// The colour key of the first file over a plane of the target colour, as a
// ProRes MOV with its audio and subtitle streams copied. `PresetType` offers
// colorReplacement().
template<typename File, typename PresetType>
class ColorReplacementArgumentBuilder final : public VideoFilesArgumentBuilder<File, PresetType>
{
    using Base = VideoFilesArgumentBuilder<File, PresetType>;

public:
    using Base::Base;

    QCoro::Task<QStringList> buildArguments() override
    {
        const File& file = *this->files().first();
        const ImageColorReplacement replacement = this->preset().colorReplacement();
        const QString plane =
            ColorReplacementArguments::writeTargetPlane(replacement, file.selectedVideoTrack().resolution());
        QStringList arguments{QStringLiteral("-y")};
        if (AudioArguments::lowPowerMode())
            arguments << QStringLiteral("-threads") << QStringLiteral("1");
        co_return arguments +
            ColorReplacementArguments::arguments(replacement, plane, file, this->destinationURL().toLocalFile(),
                                                 this->sourcePath(file));
    }
};
