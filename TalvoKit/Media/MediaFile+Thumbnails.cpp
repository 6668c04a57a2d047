/*
 * Fills a file's thumbnail without blocking the caller. startLoadingThumbnail() either stores the
 * placeholder or runs the virtual loadThumbnail() as a coroutine and stores its image, while
 * createSystemThumbnail() gives loaders a picture made on a pool thread. Placeholders are rendered
 * once per word and kept.
 */
#include "TalvoKit/Media/MediaFile+Thumbnails.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Platform/FileThumbnailer.h"
#include "TalvoKit/Values/BackgroundWork.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Logging/HVLog.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

QImage MediaFile::placeholder(const QString& word)
{
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    // Held during the rendering too, so two threads asking for the same word do not render it
    // twice.
    QMutexLocker locker(&mutex);
    if (const auto found = cache.constFind(word); found != cache.constEnd())
        return *found;
    const QString path =
        HV::Bundle::talvoKit().resourcePath(QStringLiteral("Images/Default") + word + QStringLiteral("Image.svg"));
    // A failed rendering is cached as a null image and not tried again. The word GenericFile leads
    // to Images/DefaultGenericFileImage.svg.
    const QImage image = FileThumbnailer::renderSVG(path).value_or(QImage());
    cache.insert(word, image);
    return image;
}

void MediaFile::startLoadingThumbnail()
{
    if (!m_thumbnail.isNull())
        return;
    // The switch of the settings window, in the kit's store.
    if (TalvoKitSettings::kit().disableThumbnails()) {
        setThumbnail(placeholderImage());
        return;
    }
    // The file is a parameter, not a capture: parameters are kept in the coroutine's frame, while
    // the lambda object dies at the end of this statement.
    [](QPointer<MediaFile> file) -> QCoro::Task<> {
        if (!file)
            co_return;
        ThumbnailResult result = co_await file->loadThumbnail();
        // The file may have been deleted during the load, so the pointer is tested again before
        // use.
        if (!file)
            co_return;
        if (result.kind == ThumbnailResult::Kind::success)
            file->setThumbnail(std::move(result.image));
        // Sent for failed and unsupported loads as well, so a waiting listener is released either
        // way; the error itself is dropped here.
        Q_EMIT file->thumbnailLoadEnded();
    }(QPointer<MediaFile>(this));
}

QCoro::Task<MediaFile::ThumbnailResult> MediaFile::loadThumbnail()
{
    HVLog("Not loading anything. Should have overridden this.");
    co_return ThumbnailResult::unsupported();
}

QCoro::Task<std::optional<QImage>> createSystemThumbnail(QUrl url)
{
    const QString path = url.toLocalFile();
    // The task is made before it is awaited: g++ 12 destroys lambda
    // temporaries inside a co_await expression twice.
    QCoro::Task<std::optional<QImage>> work =
        runInBackground([path] { return FileThumbnailer::thumbnail(path, QSize(1024, 1024)); });
    std::optional<QImage> image = co_await std::move(work);
    if (image) {
        HVLog([&] { return QStringLiteral("Got thumbnail image for ") + url.fileName()
                           + QStringLiteral(" from the file thumbnailer."); });
    } else {
        HVLog([&] { return QStringLiteral("Failed to generate file thumbnail for ") + url.fileName()
                           + QStringLiteral(" - no thumbnailer for this file"); });
    }
    co_return image;
}
