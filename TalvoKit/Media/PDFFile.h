#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include <QSizeF>
#include <QVariantMap>

#include <memory>

class PDFPages;

// A PDF document: the open document (shared by copies), its page count and
// extra payload entries that travel with this file into the conversion
// helper's payload ("PDFPage": the index of the one page the file stands for).
class PDFFile final : public MediaFile
{
    Q_OBJECT

public:
    // The payload key of the page a file stands for.
    static QString pdfPageKey() { return QStringLiteral("PDFPage"); }

    // The document of a file, or none when it does not open as a PDF (QtPdf's
// pages, loaded on first use: PDFPages).
    static std::shared_ptr<PDFPages> openDocument(const QString& path);
    // Whether the file is a PDF that opens only with its password.
    static bool needsPassword(const QString& path);

    PDFFile(QUrl url, std::shared_ptr<PDFPages> document, QObject* parent = nullptr);
    ~PDFFile() override;

    int numberOfPages() const { return m_numberOfPages; }
    QVariantMap additionalPayloadData;

    // The size of a page in points; empty when there is no such page.
    QSizeF pageSize(int index) const;
    // The page drawn into 128 by 128 points; none when there is no such page.
    std::optional<QImage> thumbnailForPage(int index) const;

    std::unique_ptr<MediaFile> createCopy() const override;
    QImage placeholderImage() const override;
    QCoro::Task<ThumbnailResult> loadThumbnail() override;
    FileType mediaFileType() const override { return FileType::pdf; }

private:
    std::optional<QImage> renderPage(int index, QSize bounds) const;

    const std::shared_ptr<PDFPages> m_document;
    const int m_numberOfPages;
};
