/*
 * Presents a PDF as a media file: page sizes, page images and a thumbnail, drawn from an open
 * document that may be absent. Sizes are checked against the document's page count before a page
 * is drawn, and drawing goes through that check. The thumbnail shows the page named in the
 * payload, or else the system's picture of the file.
 */
#include "TalvoKit/Media/PDFFile.h"

#include "TalvoKit/Media/MediaFile+Thumbnails.h"
#include "TalvoKit/Media/PDFPages.h"

#include "HVCore/Logging/HVLog.h"

#include <QMetaType>

std::shared_ptr<PDFPages> PDFFile::openDocument(const QString& path)
{
    return PDFPages::open(path);
}

bool PDFFile::needsPassword(const QString& path)
{
    return PDFPages::needsPassword(path);
}

// The page count is read from the member, not the parameter, which has been moved from by then;
// this relies on m_document being declared before m_numberOfPages.
PDFFile::PDFFile(QUrl url, std::shared_ptr<PDFPages> document, QObject* parent)
    : MediaFile(std::move(url), parent), m_document(std::move(document)),
      m_numberOfPages(m_document ? m_document->pageCount() : 0)
{
}

PDFFile::~PDFFile() = default;

QSizeF PDFFile::pageSize(int index) const
{
    if (!m_document || index < 0 || index >= m_document->pageCount())
        return {};
    return m_document->pagePointSize(index);
}

std::optional<QImage> PDFFile::renderPage(int index, QSize bounds) const
{
    const QSizeF size = pageSize(index);
    // Covers a missing document, an index out of range and a page without area.
    if (size.isEmpty())
        return std::nullopt;
    // A 595 by 842 page in a 128 by 128 box becomes 90 by 128. A very narrow page could round to
    // zero width, so each side is kept at one pixel or more.
    const QSize target = size.scaled(QSizeF(bounds), Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    QImage image = m_document->render(index, target);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> PDFFile::thumbnailForPage(int index) const
{
    return renderPage(index, QSize(128, 128));
}

std::unique_ptr<MediaFile> PDFFile::createCopy() const
{
    auto copy = std::make_unique<PDFFile>(url(), m_document);
    copy->setProbedIdentity(probedIdentity());
    return copy;
}

QImage PDFFile::placeholderImage() const
{
    return placeholder(QStringLiteral("GenericFile"));
}

QCoro::Task<MediaFile::ThumbnailResult> PDFFile::loadThumbnail()
{
    const QVariant page = additionalPayloadData.value(pdfPageKey());
    // The type is checked first because a missing entry would convert to 0 and pass for the first
    // page.
    const int typeId = page.metaType().id();
    if (typeId == QMetaType::Int || typeId == QMetaType::LongLong || typeId == QMetaType::UInt
        || typeId == QMetaType::ULongLong) {
        const qlonglong index = page.toLongLong();
        // Compared as a 64-bit number, so that a large value is rejected before the narrowing to
        // int.
        if (index >= 0 && index < m_numberOfPages) {
            if (std::optional<QImage> image = renderPage(int(index), QSize(512, 512)))
                co_return ThumbnailResult::success(std::move(*image));
        }
    }
    const QUrl fileURL = url();
    HVLog([&] { return fileURL.fileName() + QStringLiteral(" - generating thumbnail."); });
    auto creating = createSystemThumbnail(fileURL);
    if (std::optional<QImage> image = co_await creating)
        co_return ThumbnailResult::success(std::move(*image));
    co_return ThumbnailResult::failure(std::make_exception_ptr(GenericImageGenerationError()));
}
