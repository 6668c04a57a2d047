/*
 * Lists the tokens of a single source file's inputs in the order FFmpeg reads them: the time range
 * and the main input, the side audio files, the side subtitle files, the chapters and last the
 * stream maps. Every piece was read beforehand, so nothing is looked up here.
 */
#include "TalvoKit/Arguments/VideoCommandLine.h"

#include "TalvoKit/Arguments/FFmpegText.h"

namespace VideoCommandLine {

QStringList singleFileInputs(const VideoCommandLineInputs& inputs)
{
    QStringList arguments;
    if (inputs.startsLater)
        arguments << QStringLiteral("-start_at_zero");
    arguments += inputs.timeRangeArguments;
    arguments += inputs.inputArguments;
    if (inputs.requiresExperimentalCompliance)
        arguments << QStringLiteral("-strict") << QStringLiteral("-2");
    for (const QString& path : inputs.audioInputPaths)
        arguments << QStringLiteral("-i") << path;
    // FFmpeg applies these options to the next "-i" only, so they are repeated for each subtitle
    // file; a delay of 1.5 gives "-itsoffset 1.50". Inputs are numbered by position: after one
    // main input and two audio files, the first subtitle file is input 3.
    for (const VideoCommandLineInputs::SubtitleInput& subtitle : inputs.subtitleInputs) {
        arguments << QStringLiteral("-sub_charenc") << QStringLiteral("UTF-8");
        if (subtitle.delay != 0)
            arguments << QStringLiteral("-itsoffset") << FFmpegText::number(subtitle.delay, "%0.2f");
        arguments << QStringLiteral("-i") << subtitle.path;
    }
    arguments += inputs.chapterInputArguments;
    arguments += inputs.streamMapArguments;
    return arguments;
}

} // namespace VideoCommandLine
