#include "TalvoKit/Media/FFmpegTask+Thumbnail.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/System/TemporaryDirectoryManager.h"
#include "Spawnery/FFmpegTask.h"

#include <cmath>

namespace FFmpegThumbnail {

int framePosition(const MediaFile& file)
{
    const auto* video = qobject_cast<const VideoFile*>(&file);
    if (video == nullptr)
        return 0;
    const double duration = video->duration();
    if (!std::isfinite(duration) || duration < 0)
        return 0;
    const qint64 whole = qint64(std::min(std::trunc(duration), 1e9));
    return whole > 89 ? 90 : int(whole / 2);
}

QCoro::Task<QUrl> extractThumbnailFrame(QUrl fileURL, int position)
{
    const QUrl output = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("jpg"));
    FFmpegTask task({QStringLiteral("-ss"), QString::number(position), QStringLiteral("-i"), fileURL.toLocalFile(),
                     QStringLiteral("-frames:v"), QStringLiteral("1"), output.toLocalFile()},
                    Spawnery::OutputSet::error);
    task.setSuppressLogging(true);
    auto running = task.run(Spawnery::OutputFormattingOptions::all);
    const Spawnery::TaskResult result = co_await running;
    if (result.terminationStatus != 0)
        throw MediaFile::GenericImageGenerationError();
    co_return output;
}

} // namespace FFmpegThumbnail
