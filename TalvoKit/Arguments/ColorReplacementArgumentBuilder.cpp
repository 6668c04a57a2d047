/*
 * Prepares an FFmpeg command that makes one colour of a video transparent and lays the result over
 * a solid plane of another colour. The plane is written first as a picture of the frame size, and
 * its path then becomes input 0, while the video is input 1. The filter graph and the stream maps
 * both count on that input order, so they must change together.
 */
#include "TalvoKit/Arguments/ColorReplacementArgumentBuilder.h"

#include "TalvoKit/Arguments/FFmpegText.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Platform/VipsPictureFiles.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

namespace ColorReplacementArguments {

QString filterGraph(const ImageColorReplacement& replacement)
{
    // A tolerance of 51 gives 51 / 255 = 0.2, written as "0.20". The keyed video is the second
    // overlay input, so it lies on top and the plane shows through the keyed pixels.
    return QStringLiteral("[1:v]colorkey=") + hexValue(replacement.sourceColor) + u':' +
           FFmpegText::number(double(replacement.tolerance) / 255.0, "%0.2f") +
           QStringLiteral("[ckout];[0:v][ckout]overlay[out]");
}

QString writeTargetPlane(const ImageColorReplacement& replacement, const Resolution& frame)
{
    // The upper bound also means that the casts to int below lose nothing.
    if (frame.width() <= 0 || frame.height() <= 0 || frame.width() > 65535 || frame.height() > 65535)
        throw ArgumentBuilderError::custom(
            Localized(QStringLiteral("The frame size of the video is unknown, so its colour cannot be replaced."),
                      HV::Bundle::talvoKit()));
    const QString path = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("png")).toLocalFile();
    const RGBA target = getRGBA(replacement.targetColor);
    QString error;
    if (VipsPictureFiles::writeSolidColor(int(frame.width()), int(frame.height()), target.r, target.g, target.b,
                                          target.a, path, &error) != VipsPictureFiles::Outcome::written)
        HVLog(QStringLiteral("Failed to write PNG URL: ") + error);
    return path;
}

QStringList arguments(const ImageColorReplacement& replacement, const QString& planePath, const VideoFile& file,
                      const QString& destination, const QString& inputPath)
{
    QStringList arguments{QStringLiteral("-i"), planePath, QStringLiteral("-i"),
                          inputPath.isEmpty() ? file.url().toLocalFile() : inputPath,
                          QStringLiteral("-filter_complex"), filterGraph(replacement), QStringLiteral("-c:v"),
                          QStringLiteral("prores")};
    // A translucent target needs a pixel format with an alpha plane, or its transparency would be
    // lost in the output.
    if (replacement.targetColor.alphaF() < 1.0)
        arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuva444p10le");
    arguments << QStringLiteral("-c:a") << QStringLiteral("copy") << QStringLiteral("-c:s") << QStringLiteral("copy")
              << QStringLiteral("-dn") << QStringLiteral("-map") << QStringLiteral("[out]");
    // An explicit "-map" turns off FFmpeg's automatic stream choice, so each track to keep must be
    // named. Track number 2 becomes "1:2", stream 2 of the video input.
    for (const AudioTrack& track : file.audioTracks())
        arguments << QStringLiteral("-map") << QStringLiteral("1:") + QString::number(track.trackNumber());
    for (const SubtitleTrack& track : file.subtitleTracks())
        arguments << QStringLiteral("-map") << QStringLiteral("1:") + QString::number(track.trackNumber());
    arguments << destination;
    return arguments;
}

} // namespace ColorReplacementArguments
