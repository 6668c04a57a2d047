/*
 * Assembles the command line of the conversion helper, which expects the action name first and the
 * payload last, and picks the input that the payload names.
 */
#include "TalvoKit/Arguments/Helper/GIFAnimationArgumentBuilder.h"

#include "HVCore/Logging/Debugging.h"
#include "HVCore/Logging/HVDebugLog.h"

namespace GIFAnimationArguments {

QStringList arguments(const GIFEncoderArguments& payload)
{
    QStringList arguments{TalvoToolsConversion::rawValue(TalvoToolsConversion::Action::gifAnimation)};
    if (Debugging::isRunningInDebugMode() || HVDebugLog::isLoggingEnabled())
        arguments << QStringLiteral("--debug");
    arguments << payload.payload();
    return arguments;
}

QUrl inputURL(const VideoFile& file, const QString& sourcePath)
{
    // A sequence is many files, so its numbered pattern is used and `sourcePath` is ignored.
    if (const auto* sequence = dynamic_cast<const ImageSequenceVideoFile*>(&file))
        return QUrl::fromLocalFile(sequence->ffmpegInputPath());
    return QUrl::fromLocalFile(sourcePath);
}

} // namespace GIFAnimationArguments
