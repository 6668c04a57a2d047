#pragma once

#include "TalvoKit/Arguments/VideoCommandLineInputs.h"

#include <QStringList>

// The FFmpeg command line of a video output, made from what the builder
// read (VideoCommandLineInputs) and from nothing else: no settings, files or
// programs are read here. Throws ArgumentBuilderError where the inputs
// cannot make an output.
namespace VideoCommandLine {

// The whole list: the general options, the inputs, the output streams and
// their filter chain, the muxer options and the output path.
QStringList arguments(const VideoCommandLineInputs& inputs);

// "-y", the thread limit of the low-power mode and the reference-movie
// option.
QStringList leadingArguments(const VideoCommandLineInputs& inputs);

// The inputs of a single file through its stream maps.
QStringList singleFileInputs(const VideoCommandLineInputs& inputs);

// The index the next subtitle stream of the output gets after these.
int nextSubtitleStreamIndex(const QList<VideoCommandLineInputs::Subtitle>& subtitles);
// Whether one of them is burned into the picture.
bool burnsInSubtitle(const QList<VideoCommandLineInputs::Subtitle>& subtitles);

// The subtitle arguments of the output, with the burned-in filter taken
// out of them.
struct SubtitleStreams final
{
    QStringList arguments;
    QStringList filters;
    bool burnsIn = false;
    bool overlays = false;
};
SubtitleStreams subtitleStreams(const VideoCommandLineInputs& inputs);

// The video filters of a single file apart from subtitles and the codec's.
struct VideoFilters final
{
    // Deinterlacing or interlacing, crop, rotation or flip, letter box.
    QStringList beforeSubtitles;
    QStringList speed;
    // The options that interlacing adds.
    QStringList flags;
    // Whether the video stream goes through filters (a burned-in subtitle
    // counts).
    bool any = false;
};
VideoFilters videoFilters(const VideoCommandLineInputs& inputs);

// The output frame size. Throws the too-small error for a frame the
// encoder's size rule leaves empty.
QStringList frameSizeArguments(const VideoCommandLineInputs& inputs);
// The video codec arguments. Throws the stitching error when several files
// are to be copied.
QStringList videoCodecArguments(const VideoCommandLineInputs& inputs);
// The audio streams.
QStringList audioArguments(const VideoCommandLineInputs& inputs);

// Removes the "-movflags" pairs from the list; gives the one muxer-flag
// option and the metadata copy to append.
QStringList muxerFlagArguments(QStringList& arguments, bool copyMetadata, bool allowQuickTimeMetadata,
                               bool isStitching);

} // namespace VideoCommandLine
