#include "TalvoKit/Media/ImageSequenceVideoFile.h"

#include "HVCore/Logging/HVError.h"
#include "TalvoKit/Values/BackgroundWork.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>

// What the frames give the video part: the middle frame, its track and the
// duration.
struct ImageSequenceVideoFile::Frames final
{
    QImage middle;
    QList<VideoTrack> tracks;
    double duration = 0;

    static Frames read(const QList<QUrl>& imageURLs)
    {
        Frames frames;
        if (const auto middle = middleFrame(imageURLs))
            frames.middle = QImage(middle->toLocalFile());
        frames.duration = double(imageURLs.size()) / 5.0;
        const int width = frames.middle.isNull() ? 0 : frames.middle.width();
        const int height = frames.middle.isNull() ? 0 : frames.middle.height();
        if (auto track = VideoTrack::fromLine(streamLine(width, height), frames.duration))
            frames.tracks.append(*track);
        else if (auto fallback = VideoTrack::fromLine(streamLine(0, 0), frames.duration))
            frames.tracks.append(*fallback);
        return frames;
    }
};

ImageSequenceVideoFile::ImageSequenceVideoFile(QUrl url, std::shared_ptr<const FrameFolder> frameFolder,
                                               QList<QUrl> imageURLs, QString nameFormat, QObject* parent)
    : ImageSequenceVideoFile(url, std::move(frameFolder), imageURLs, std::move(nameFormat), Frames::read(imageURLs),
                             parent)
{
}

ImageSequenceVideoFile::ImageSequenceVideoFile(QUrl url, std::shared_ptr<const FrameFolder> frameFolder,
                                               QList<QUrl> imageURLs, QString nameFormat, const Frames& frames,
                                               QObject* parent)
    : VideoFile(std::move(url), frames.tracks, {}, {}, frames.duration, {}, std::nullopt, false, parent),
      m_frameFolder(std::move(frameFolder)), m_imageURLs(std::move(imageURLs)), m_nameFormat(std::move(nameFormat))
{
    // The middle frame is the thumbnail, without a separate request.
    QMetaObject::invokeMethod(
        this, [this, image = frames.middle] { setThumbnail(image); }, Qt::QueuedConnection);
}

std::unique_ptr<MediaFile> ImageSequenceVideoFile::createCopy() const
{
    return std::make_unique<ImageSequenceVideoFile>(url(), m_frameFolder, m_imageURLs, m_nameFormat);
}

QCoro::Task<MediaFile::ThumbnailResult> ImageSequenceVideoFile::loadThumbnail()
{
    const auto middle = middleFrame(m_imageURLs);
    if (!middle)
        co_return ThumbnailResult::unsupported();
    const QString path = middle->toLocalFile();
    // The frames stay while the load runs, even when this file goes.
    const auto frames = m_frameFolder;
    auto loading = runInBackground([path] { return QImage(path); });
    const QImage image = co_await loading;
    if (!image.isNull())
        co_return ThumbnailResult::success(image);
    co_return ThumbnailResult::failure(std::make_exception_ptr(HVError(
        QStringLiteral("Failed to create thumbnail from file at ") + QFileInfo(path).fileName() + QLatin1Char('.'))));
}

std::optional<QUrl> ImageSequenceVideoFile::middleFrame(const QList<QUrl>& imageURLs)
{
    if (imageURLs.isEmpty())
        return std::nullopt;
    return imageURLs.at(imageURLs.size() / 2);
}

QString ImageSequenceVideoFile::streamLine(int width, int height)
{
    return QStringLiteral("    Stream #0:0: Video: webp, bgra, %1x%2, none, 25 tbr, 25 tbn, 25 tbc").arg(width).arg(height);
}
