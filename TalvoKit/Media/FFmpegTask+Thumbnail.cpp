/*
 * Gets one still picture out of a file in up to four FFmpeg runs: a frame at the wanted position,
 * then, if none came, a run that reads how far the video track goes, a frame inside that length
 * and at last the first frame. Only an empty result leads to the next attempt; a frame run that
 * fails throws at once.
 */
#include "TalvoKit/Media/FFmpegTask+Thumbnail.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/System/TemporaryDirectoryManager.h"
#include "Spawnery/FFmpegTask.h"

#include <QFileInfo>

#include <cmath>

namespace FFmpegThumbnail {

namespace {

// One frame at the position into a new file; none when FFmpeg ran well but
// wrote nothing (the position lies past the video's end).
QCoro::Task<std::optional<QUrl>> frameAt(QUrl fileURL, int position)
{
    const QUrl output = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("jpg"));
    // With -ss in front of -i FFmpeg seeks in the input itself instead of decoding everything up
    // to the position.
    FFmpegTask task({QStringLiteral("-ss"), QString::number(position), QStringLiteral("-i"), fileURL.toLocalFile(),
                     QStringLiteral("-frames:v"), QStringLiteral("1"), output.toLocalFile()},
                    Spawnery::OutputSet::error);
    task.setSuppressLogging(true);
    auto running = task.run(Spawnery::OutputFormattingOptions::all);
    const Spawnery::TaskResult result = co_await running;
    if (result.terminationStatus != 0)
        throw MediaFile::GenericImageGenerationError();
    const QFileInfo written(output.toLocalFile());
    // A zero exit status does not prove that a frame was written, so the file itself is checked.
    // An empty one is deleted here, as the caller gets no URL to do it with.
    if (!written.isFile() || written.size() == 0) {
        QFile::remove(output.toLocalFile());
        co_return std::nullopt;
    }
    co_return output;
}

} // namespace

int framePosition(double seconds)
{
    // Infinity, NaN and negative lengths end here, and the cap of 1e9 below keeps the conversion
    // to an integer in range.
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    const qint64 whole = qint64(std::min(std::trunc(seconds), 1e9));
    // Integer halves: 61.7 gives 30, 89.9 gives 44, and 90 or more gives 90.
    return whole > 89 ? 90 : int(whole / 2);
}

int framePosition(const MediaFile& file)
{
    const auto* video = qobject_cast<const VideoFile*>(&file);
    if (video == nullptr)
        return 0;
    return framePosition(video->duration());
}

QCoro::Task<QUrl> extractThumbnailFrame(QUrl fileURL, int position)
{
    auto first = frameAt(fileURL, position);
    if (std::optional<QUrl> frame = co_await first)
        co_return *frame;
    if (position > 0) {
        // The limit of position - 1 makes the new attempt differ from the first: with 90 seconds
        // measured and position 90, the rule gives 90 again and 89 is used.
        auto measuring = videoTrackSeconds(fileURL);
        const std::optional<double> seconds = co_await measuring;
        // A track shorter than a second, or one whose length cannot be read,
        // still has its first frame.
        const int inside = seconds ? std::min(framePosition(*seconds), position - 1) : 0;
        auto second = frameAt(fileURL, inside);
        if (std::optional<QUrl> frame = co_await second)
            co_return *frame;
        // When inside is 0, the first frame was already tried.
        if (inside > 0) {
            auto last = frameAt(fileURL, 0);
            if (std::optional<QUrl> frame = co_await last)
                co_return *frame;
        }
    }
    throw MediaFile::GenericImageGenerationError();
}

QCoro::Task<std::optional<double>> videoTrackSeconds(QUrl fileURL)
{
    FFmpegTask task({QStringLiteral("-i"), fileURL.toLocalFile(), QStringLiteral("-an"), QStringLiteral("-sn"),
                     QStringLiteral("-dn"), QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                     QStringLiteral("null"), QStringLiteral("-")},
                    Spawnery::OutputSet::error);
    task.setSuppressLogging(true);
    auto running = task.run(Spawnery::OutputFormattingOptions::all);
    const Spawnery::TaskResult result = co_await running;
    if (result.terminationStatus != 0)
        co_return std::nullopt;
    co_return task.reachedSeconds();
}

} // namespace FFmpegThumbnail
