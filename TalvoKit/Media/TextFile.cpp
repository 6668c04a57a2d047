/*
 * Serves a text input to the rest of the kit: a copy carries the address, encoding and probed
 * identity, and a missing thumbnail ends in a failure result.
 */
#include "TalvoKit/Media/TextFile.h"

#include "TalvoKit/Media/MediaFile+Thumbnails.h"

#include "HVCore/Logging/HVLog.h"

TextFile::TextFile(QUrl url, QString encoding, QObject* parent)
    : MediaFile(std::move(url), parent), m_encoding(std::move(encoding))
{
}

std::unique_ptr<MediaFile> TextFile::createCopy() const
{
    auto copy = std::make_unique<TextFile>(url(), m_encoding);
    copy->setProbedIdentity(probedIdentity());
    return copy;
}

QImage TextFile::placeholderImage() const
{
    return placeholder(QStringLiteral("Text"));
}

QCoro::Task<MediaFile::ThumbnailResult> TextFile::loadThumbnail()
{
    // Held in the coroutine's own frame, so the address stays valid for the log call and the whole
    // wait below.
    const QUrl fileURL = url();
    HVLog([&] { return fileURL.fileName() + QStringLiteral(" - generating thumbnail."); });
    auto creating = createSystemThumbnail(fileURL);
    if (std::optional<QImage> image = co_await creating)
        co_return ThumbnailResult::success(std::move(*image));
    co_return ThumbnailResult::failure(std::make_exception_ptr(GenericImageGenerationError()));
}
