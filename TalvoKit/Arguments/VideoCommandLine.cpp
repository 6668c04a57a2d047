/*
 * Puts the whole FFmpeg command line together from one VideoCommandLineInputs value. The list
 * grows in FFmpeg's order: general options, inputs, output streams, muxer options, path. Filters
 * that come with the subtitles and the codec are taken out of their token lists and merged with
 * the picture filters into one chain, which is put in once all stream arguments are there. The
 * muxer flags are gathered in the same way at the end. A stitching by stream copy leaves this path
 * early.
 */
#include "TalvoKit/Arguments/VideoCommandLine.h"

#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"
#include "TalvoKit/Arguments/FFmpegText.h"
#include "TalvoKit/Arguments/VideoArgumentPieces.h"

#include <QFileInfo>

#include <algorithm>

namespace VideoCommandLine {

namespace {

// The concat demuxer's line: a frame rate for inputs of different rates.
QStringList streamCopyStitching(const VideoCommandLineInputs& inputs)
{
    QStringList arguments;
    // The first file sets the rate for all: files of 25, 25 and 30 frames per second get "-r" with
    // 25, while equal rates add no option.
    const double firstRate = inputs.files.first().framesPerSecond;
    if (std::any_of(inputs.files.begin(), inputs.files.end(),
                    [&](const auto& file) { return file.framesPerSecond != firstRate; }))
        arguments << QStringLiteral("-r") << FFmpegText::shortestNumber(firstRate);
    return arguments + inputs.concatDemuxerArguments;
}

// A picture subtitle's overlay output replaces the plain video map.
void removeVideoMap(QStringList& arguments, const VideoCommandLineInputs& inputs)
{
    // Looks for the whole token, such as "0:0" for track number 0, and removes it with the "-map"
    // before it. The test for more than 0 covers both a missing token (-1) and one with nothing
    // before it. Left in, the map would add the plain video as a second video stream beside the
    // overlay's [v].
    const qsizetype videoMap =
        arguments.indexOf(QStringLiteral("0:") + QString::number(inputs.videoTrack->trackNumber()));
    if (videoMap > 0 && arguments[videoMap - 1] == u"-map")
        arguments.remove(videoMap - 1, 2);
}

// Options of the whole output between the frame size and the codec.
QStringList outputOptions(const VideoCommandLineInputs& inputs)
{
    QStringList arguments;
    if (!inputs.lowPowerMode)
        arguments << QStringLiteral("-threads") << QStringLiteral("0");
    // One transport stream among the files is enough, and the suffix is compared in lower case, so
    // "clip.TS" counts too.
    if (inputs.container == Format::Container::mkv
        && std::any_of(inputs.files.begin(), inputs.files.end(),
                       [](const auto& file) { return QFileInfo(file.path).suffix().toLower() == u"ts"; }))
        arguments << QStringLiteral("-fflags") << QStringLiteral("+genpts");
    return arguments;
}

// The muxer, its queue, its flags, the cleared fields and the output path.
void appendMuxerArguments(QStringList& arguments, const VideoCommandLineInputs& inputs)
{
    if (const std::optional<QString> name = Format::ffmpegFormatName(inputs.container))
        arguments << QStringLiteral("-f") << *name;
    const auto queueSize = inputs.maximumMuxingQueueSize;
    arguments << QStringLiteral("-max_muxing_queue_size")
              << (queueSize ? QString::number(*queueSize) : QStringLiteral("40000"));
    // The call also strips the "-movflags" pairs out of the list it is given, so it has to run
    // after the codec, audio and subtitle arguments were added.
    arguments += muxerFlagArguments(arguments, inputs.copyMetadata, inputs.allowQuickTimeMetadata, inputs.isStitching);
    arguments += FFmpegText::technicalFieldsClearing();
    // FFmpeg applies output options to the path that follows them, so the path must stay the last
    // token.
    arguments << inputs.destinationPath;
}

} // namespace

QStringList leadingArguments(const VideoCommandLineInputs& inputs)
{
    QStringList arguments{QStringLiteral("-y")};
    if (inputs.lowPowerMode)
        arguments << QStringLiteral("-threads") << QStringLiteral("1");
    if (std::any_of(inputs.files.begin(), inputs.files.end(), [](const auto& file) { return file.isQuickTimeReference; }))
        arguments << QStringLiteral("-enable_drefs") << QStringLiteral("1");
    return arguments;
}

QStringList arguments(const VideoCommandLineInputs& inputs)
{
    if (inputs.files.isEmpty())
        throw AudioArguments::noFileError();
    QStringList arguments = leadingArguments(inputs);
    // Nothing is appended after this, neither muxer options nor the output path, so
    // concatDemuxerArguments has to bring everything the output needs.
    if (inputs.stitchesByStreamCopy)
        return arguments + streamCopyStitching(inputs);

    const bool single = inputs.files.size() == 1;
    // Several files keep this default and get no subtitles.
    SubtitleStreams subtitles{{QStringLiteral("-sn")}, {}, false, false};
    VideoFilters filters;
    if (single) {
        arguments += singleFileInputs(inputs);
        subtitles = subtitleStreams(inputs);
        // The maps came in with singleFileInputs() just above; the overlay's own map is added
        // further down with the subtitle arguments.
        if (subtitles.overlays)
            removeVideoMap(arguments, inputs);
        filters = videoFilters(inputs);
        arguments += filters.flags;
    } else {
        arguments += inputs.stitchingInputs;
    }

    arguments += frameSizeArguments(inputs);
    arguments += outputOptions(inputs);
    QStringList codec = videoCodecArguments(inputs);
    // FFmpeg takes one filter chain for an output stream, so a "-vf" among the codec arguments
    // must join the common chain instead of standing beside it.
    const QStringList codecFilters = VideoArgumentPieces::extractVideoFilters(codec);
    arguments += codec;
    arguments += audioArguments(inputs);
    // Must be in the list before the chain is applied: an overlay's "-filter_complex" graph has to
    // be found there, as FFmpeg refuses a "-vf" on a stream that comes out of such a graph.
    arguments += subtitles.arguments;
    // One chain for the output video stream.
    VideoArgumentPieces::applyVideoFilterChain(arguments,
                                               filters.beforeSubtitles + subtitles.filters + filters.speed + codecFilters);
    appendMuxerArguments(arguments, inputs);
    return arguments;
}

QStringList muxerFlagArguments(QStringList& arguments, bool copyMetadata, bool allowQuickTimeMetadata,
                               bool isStitching)
{
    QStringList flags = VideoArgumentPieces::extractMovflags(arguments);
    if (copyMetadata && allowQuickTimeMetadata)
        flags << QStringLiteral("+use_metadata_tags");
    QStringList result;
    // The values are joined without a separator, so each needs its own sign: "+faststart" and
    // "+use_metadata_tags" become "+faststart+use_metadata_tags".
    if (!flags.isEmpty())
        result << QStringLiteral("-movflags") << flags.join(QString());
    if (copyMetadata && !isStitching)
        result << QStringLiteral("-map_metadata") << QStringLiteral("0");
    return result;
}

} // namespace VideoCommandLine
