#include "TalvoKit/Arguments/VideoArgumentPieces.h"
#include "TalvoKit/Arguments/VideoCommandLine.h"

namespace VideoCommandLine {

namespace {

// The crop filter, in the source frame's coordinates; none when the video
// keeps its frame.
std::optional<QString> cropFilter(const VideoCommandLineInputs& inputs)
{
    const std::optional<Resolution>& size = inputs.croppedOutputSize;
    if (!inputs.crop || !size || size->isEmpty() || inputs.copiesVideoQuality)
        return std::nullopt;
    const VideoTrack& track = *inputs.videoTrack;
    const qint64 multiple = inputs.requiredResolutionMultiple;
    try {
        return track.originalResolution()
                   ? inputs.crop->crop(track.resolution(), track.resolution(), *track.originalResolution(), multiple)
                   : inputs.crop->crop(track.resolution(), track.resolution(), multiple);
    } catch (const HVError& error) {
        throw ArgumentBuilderError(error.errorDescription());
    }
}

// The letter-box filter of a fixed scaling with bars to another size.
std::optional<QString> letterBoxFilter(const VideoCommandLineInputs& inputs)
{
    const std::optional<Scaling>& scaling = inputs.scaling;
    if (!scaling || scaling->kind() != Scaling::Kind::resolution)
        return std::nullopt;
    const ResolutionScaling letterBox = *scaling->resolutionScaling();
    if (letterBox.scaleOptions() != ResolutionScaling::ScaleOptions::fixedWithLetterBox
        || letterBox.resolution() == inputs.videoTrack->resolution())
        return std::nullopt;
    return VideoArgumentPieces::letterBoxFilter(letterBox);
}

} // namespace

VideoFilters videoFilters(const VideoCommandLineInputs& inputs)
{
    VideoFilters filters;
    const bool burned = burnsInSubtitle(inputs.subtitles);
    filters.any = true;
    switch (inputs.interlacement) {
    case VideoFormat::Interlacement::automatic: {
        // An interlaced source is deinterlaced, as the explicit choice
        // does (and so encoded anew): encoded as it is, the combing of its
        // fields would stay in every progressive frame. Only a format that
        // copies whatever it gets keeps the fields.
        const bool deinterlaces = inputs.videoTrack->isInterlaced() && !inputs.copiesVideoQuality;
        if (deinterlaces)
            filters.beforeSubtitles << QStringLiteral("yadif");
        if (!burned && !deinterlaces)
            filters.any = false;
        if (!burned && inputs.videoSpeedFilter)
            filters.speed << *inputs.videoSpeedFilter;
        break;
    }
    case VideoFormat::Interlacement::deinterlace:
        filters.beforeSubtitles << QStringLiteral("yadif");
        break;
    case VideoFormat::Interlacement::interlace:
        filters.beforeSubtitles << QStringLiteral("tinterlace=interleave_top,fieldorder=tff");
        filters.flags << QStringLiteral("-flags") << QStringLiteral("+ildct+ilme");
        break;
    }
    if (const std::optional<QString> crop = cropFilter(inputs)) {
        filters.beforeSubtitles << *crop;
        filters.any = true;
    }
    if (!inputs.transformArguments.isEmpty()) {
        QStringList transform = inputs.transformArguments;
        filters.beforeSubtitles += VideoArgumentPieces::extractVideoFilters(transform);
        filters.any = true;
    }
    if (const std::optional<QString> letterBox = letterBoxFilter(inputs)) {
        filters.beforeSubtitles << *letterBox;
        filters.any = true;
    }
    return filters;
}

} // namespace VideoCommandLine
