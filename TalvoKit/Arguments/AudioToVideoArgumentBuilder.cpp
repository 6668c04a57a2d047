/*
 * Builds the FFmpeg command that turns one still picture and one audio file into an H.264 video.
 * The builder template in the header first gets a readable picture from picturePath() and a size
 * from frameSize(), then passes both in Inputs to arguments(), which puts the options in order.
 * Failures leave as ArgumentBuilderError exceptions, so no partial command line is returned.
 */
#include "TalvoKit/Arguments/AudioToVideoArgumentBuilder.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Platform/VipsPictureFiles.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace AudioToVideoArguments {

namespace {

ArgumentBuilderError heicError()
{
    return ArgumentBuilderError::custom(
        Localized(QStringLiteral("Failed to convert HEIC into intermidiary file."), HV::Bundle::talvoKit()));
}

} // namespace

// The builder compares the result with the picture's own path: an equal path means no conversion
// took place, and it then substitutes its source path. A converted picture must therefore come
// back under a different path.
QString picturePath(const PictureFile& picture)
{
    const QString path = picture.url().toLocalFile();
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension != u"heic" && extension != u"heif")
        return path;
    const QString png = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("png")).toLocalFile();
    QString error;
    // Both failures log the detail and leave the switch to reach the one throw at the end, so the
    // thrown error carries only the general message.
    switch (VipsPictureFiles::convertToPNG(path, png, &error)) {
    case VipsPictureFiles::Outcome::written:
        return png;
    case VipsPictureFiles::Outcome::writeFailed:
        HVLog(QStringLiteral("Failed to write temporary PNG file: ") + error);
        break;
    case VipsPictureFiles::Outcome::unreadable:
        HVLog(QStringLiteral("Failed to read ") + path + QStringLiteral(": ") + error);
        break;
    }
    throw heicError();
}

// Even sides are needed because yuv420p stores colour at half the width and height, and libx264
// refuses odd sizes for it.
Resolution frameSize(const Resolution& picture)
{
    return picture.fitting(Resolution(4096, 2048), false).ensuringEvenDimensions();
}

// Expects inputs.audio to be set and to have at least one track, since the first track is taken
// unchecked; the builder tests both beforehand.
QStringList arguments(const Inputs& inputs, const QString& destination)
{
    if (!inputs.hasLibx264)
        throw ArgumentBuilderError::codecUnavailable(QStringLiteral("libx264"));
    const AudioFile& audio = *inputs.audio;
    const AudioTrack& track = audio.audioTracks().first();
    QStringList arguments{QStringLiteral("-y")};
    if (inputs.lowPowerMode)
        arguments << QStringLiteral("-threads") << QStringLiteral("1");
    // About one frame a second, as many as the whole seconds the sound
    // begins, spread so that the last one ends with it: at one frame a
    // second the video ran up to a second past the sound.
    const qint64 milliseconds = std::isfinite(audio.duration()) ? std::max<qint64>(0, std::llround(audio.duration() * 1000)) : 0;
    // Rounds up to whole seconds: 2500 ms gives 3 frames, and the rate 3000/2500 (1.2 per second)
    // spreads them over exactly 2.5 s. A zero, negative or non-finite duration gives 0 frames, and
    // the rate falls back to 1/1 instead of dividing by zero.
    const qint64 frames = (milliseconds + 999) / 1000;
    // Order matters here. "-loop" affects the input that follows it, the picture, which must be
    // input 0 and the audio input 1 for the maps below to hold. "-t" comes after both inputs and
    // so limits the output; a looped picture has no end of its own.
    arguments << QStringLiteral("-loop") << QStringLiteral("1") << QStringLiteral("-i") << inputs.picturePath
              << QStringLiteral("-i") << (inputs.audioPath.isEmpty() ? audio.url().toLocalFile() : inputs.audioPath)
              << QStringLiteral("-t")
              << QString::number(double(milliseconds) / 1000.0, 'f', 3) << QStringLiteral("-r")
              << (frames > 0 ? QString::number(frames * 1000) + u'/' + QString::number(milliseconds) : QStringLiteral("1/1"))
              << QStringLiteral("-map") << QStringLiteral("0:0") << QStringLiteral("-map")
              << QStringLiteral("1:") + QString::number(track.trackNumber());
    // A frame of 0 × 0 adds no size options. Otherwise the aspect repeats the frame's own sides,
    // which keeps the pixels square.
    if (inputs.frame.width() != 0 || inputs.frame.height() != 0) {
        const QString width = QString::number(inputs.frame.width());
        const QString height = QString::number(inputs.frame.height());
        arguments << QStringLiteral("-s") << width + u'x' + height << QStringLiteral("-aspect") << width + u':' + height;
    }
    // The baseline profile allows only 8-bit 4:2:0 video, so the pixel format and the profile have
    // to be changed together.
    arguments << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-color_range")
              << QStringLiteral("pc") << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-profile:v")
              << QStringLiteral("baseline") << QStringLiteral("-tune") << QStringLiteral("stillimage")
              << QStringLiteral("-c:a");
    // A prefix test, so longer format texts that begin with "aac" are copied too, and the bitrate
    // is then unused. Other sound is encoded, with a bitrate of 192 written as "192k".
    if (track.format().startsWith(QStringLiteral("aac")))
        arguments << QStringLiteral("copy");
    else
        arguments << QStringLiteral("aac") << QStringLiteral("-b:a") << QString::number(inputs.bitrate) + u'k';
    arguments << QStringLiteral("-shortest") << destination;
    return arguments;
}

ArgumentBuilderError mismatchedFilesError()
{
    return ArgumentBuilderError::custom(
        Localized(QStringLiteral("A video needs one picture and one audio file with sound."), HV::Bundle::talvoKit()));
}

} // namespace AudioToVideoArguments
