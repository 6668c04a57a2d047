/*
 * Holds the builder's helpers that need no template parameters, so they are compiled once here.
 */
#include "TalvoKit/Arguments/VideoFilesArgumentBuilder.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCore/Localization/Localized.h"

namespace VideoArguments {

// The description pointer must be non-null and outlive the awaited run. It is left unwritten if
// the run throws; a nonzero exit status is returned, not thrown.
QCoro::Task<int> runFFmpeg(QStringList arguments, QString* resultDescription)
{
    FFmpegTask task(std::move(arguments));
    const Spawnery::TaskResult result = co_await task.run(Spawnery::OutputFormattingOptions::all);
    *resultDescription = QStringLiteral("TaskResult(terminationStatus: %1, output: %2)")
                             .arg(result.terminationStatus)
                             .arg(result.output);
    co_return result.terminationStatus;
}

// Thrown when writing the delayed copy of a burned-in subtitle file fails.
ArgumentBuilderError offsetError()
{
    return ArgumentBuilderError::custom(Localized(QStringLiteral("Failed to offset subtitles."), HV::Bundle::talvoKit()));
}

// stitchingInputs() throws this when the target width or height is not positive.
ArgumentBuilderError noOutputSizeError()
{
    return ArgumentBuilderError::custom(
        Localized(QStringLiteral("The size of the output video could not be determined."), HV::Bundle::talvoKit()),
        Localized(QStringLiteral("Select a different preset or modify the current one."), HV::Bundle::talvoKit()));
}

// No value makes muxesSubtitleFiles() false, so side files are then burned in.
std::optional<QString> containerSubtitleCodec(Format::Container container)
{
    if (const std::optional<SubtitleTrack::Format> format = Format::defaultSubtitleFormat(container))
        return format->rawValue;
    return std::nullopt;
}

} // namespace VideoArguments
