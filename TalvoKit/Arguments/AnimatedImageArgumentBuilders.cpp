/*
 * Works out two option groups for animated pictures, the pixel format from the inputs' colorspaces
 * and the loop count, from the arguments alone.
 */
#include "TalvoKit/Arguments/AnimatedImageArgumentBuilders.h"

#include <algorithm>

namespace AnimatedImageArguments {

QStringList pixelFormatArguments(const VideoArgumentsContext& context)
{
    static const QStringList alphaPrefixes{QStringLiteral("argb"), QStringLiteral("bgra"), QStringLiteral("rgba"),
                                           QStringLiteral("yuva")};
    // One input without alpha decides for all: "yuva420p" with "yuv420p" gives bgr24. An unknown
    // colorspace counts as no alpha, while an empty input list reaches the lossless return.
    for (const VideoFile* input : context.inputFiles) {
        const std::optional<QString>& colorspace = input->selectedVideoTrack().colorspace();
        const bool alpha = colorspace && std::any_of(alphaPrefixes.begin(), alphaPrefixes.end(), [&](const QString& prefix) {
                               return colorspace->startsWith(prefix);
                           });
        if (!alpha)
            return {QStringLiteral("-pix_fmt"), QStringLiteral("bgr24")};
    }
    return {QStringLiteral("-lossless"), QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("bgra")};
}

QStringList loopArguments(qint64 loopCount)
{
    // Only -1 drops the option; 0 still gives "-loop" "0".
    if (loopCount == -1)
        return {};
    return {QStringLiteral("-loop"), QString::number(loopCount)};
}

} // namespace AnimatedImageArguments
