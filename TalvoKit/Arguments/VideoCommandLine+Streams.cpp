/*
 * Gives the frame size, video codec and audio tokens of the output by choosing among token lists
 * read beforehand. The frame size and codec functions also throw for inputs that cannot be
 * encoded. The builder therefore calls them once for that check alone, before it asks for codec
 * arguments, and arguments() calls them again for the tokens.
 */
#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Arguments/VideoArgumentPieces.h"
#include "TalvoKit/Arguments/VideoCommandLine.h"

namespace VideoCommandLine {

namespace {

// Whether several stitched files are fitted to the widest of them.
bool fitsStitchingToWidest(const VideoCommandLineInputs& inputs)
{
    // Only the group's own scaling counts here; a scaling that comes from the format does not fit
    // the files to the widest.
    const std::optional<Scaling>& scaling = inputs.groupScaling;
    if (inputs.files.size() <= 1 || !scaling || !inputs.isStitching)
        return false;
    // A scaling of 100 percent still takes the smallest frame, 101 percent the widest.
    if (scaling->kind() == Scaling::Kind::percentual)
        return *scaling->percentage() >= 101;
    return scaling->kind() == Scaling::Kind::resolution
           && scaling->resolutionScaling()->scaleOptions() == ResolutionScaling::ScaleOptions::scaleUpOrDownToFit;
}

} // namespace

QStringList frameSizeArguments(const VideoCommandLineInputs& inputs)
{
    // Comes before the copy test, so the widest file's arguments are used even when copiesVideo is
    // set.
    if (fitsStitchingToWidest(inputs))
        return inputs.widestFrameSize;
    if (inputs.copiesVideo)
        return {};
    // A frame the encoder's size rule leaves empty (a 1×1 picture for an
    // encoder of even sizes) cannot be encoded at all.
    const VideoCommandLineInputs::File& smallest = inputs.files[inputs.smallestFileIndex];
    const Resolution source = smallest.resolution;
    const qint64 multiple = inputs.requiredResolutionMultiple;
    // One side below the multiple is enough: 6×480 with a multiple of 8 throws, since 6 rounded
    // down to a multiple of 8 is 0. A cropped file is let through, as its source size is not the
    // size that gets encoded.
    if (!inputs.copiesVideoQuality && !smallest.hasCrop && multiple > 1 && !source.isEmpty()
        && (source.width() < multiple || source.height() < multiple))
        throw VideoArgumentPieces::frameTooSmallError(smallest.fileName, source, multiple);
    return inputs.smallestFrameSize;
}

QStringList videoCodecArguments(const VideoCommandLineInputs& inputs)
{
    if (inputs.copiesVideo) {
        QStringList arguments{QStringLiteral("-c:v"), QStringLiteral("copy")};
        if (inputs.copiedVideoTag)
            arguments << QStringLiteral("-vtag") << *inputs.copiedVideoTag;
        return arguments;
    }
    if (inputs.files.size() >= 2 && inputs.copiesVideoQuality)
        throw AudioArguments::stitchingCopyError(inputs.presetName);
    return inputs.videoCodecArguments;
}

QStringList audioArguments(const VideoCommandLineInputs& inputs)
{
    // Several files end in one joined audio stream, so the per-stream options below are for a
    // single file only.
    if (inputs.files.size() != 1)
        return inputs.dropsStitchedAudio ? QStringList{QStringLiteral("-an")} : inputs.stitchedAudioArguments;
    QStringList arguments;
    if (inputs.audioStreams.isEmpty())
        arguments << QStringLiteral("-an");
    for (qsizetype index = 0; index < inputs.audioStreams.size(); ++index) {
        const QString stream = QString::number(index);
        const VideoCommandLineInputs::AudioStream& audio = inputs.audioStreams[index];
        if (inputs.copiesAudioQuality)
            arguments << QStringLiteral("-c:a:") + stream << QStringLiteral("copy");
        // The stream number is the position in audioStreams: the second entry gets
        // "-disposition:a:1".
        arguments << audio.arguments << QStringLiteral("-disposition:a:") + stream << audio.disposition;
    }
    return arguments;
}

} // namespace VideoCommandLine
