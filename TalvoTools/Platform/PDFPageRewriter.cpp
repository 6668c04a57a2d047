/*
 * Hands image and colour rewriting to the library's function table and turns its false results
 * into exceptions. The table reports through out-parameters, and a picture over the size limit
 * becomes an error of its own, its text put together here from the page, the pixel size and the
 * decoded bytes.
 */
#include "TalvoTools/Platform/PDFPageRewriter.h"

namespace {

// "128 MB", "2.5 GB" (of 1024 × 1024 bytes a megabyte).
QString byteText(qint64 bytes)
{
    const double megabytes = double(bytes) / double(1 << 20);
    // 30000 × 30000 RGB pixels take 2,700,000,000 bytes, about 2575 megabytes, and become 2.5 GB;
    // below 1024 the number is rounded to whole megabytes.
    if (megabytes < 1024)
        return QString::number(qRound64(megabytes)) + QStringLiteral(" MB");
    return QString::number(megabytes / 1024, 'f', 1) + QStringLiteral(" GB");
}

} // namespace

PDFPageRewriter::PictureTooLargeError::PictureTooLargeError(const PDFDocumentsEntry::OversizedPicture& picture)
    : PDFDocumentError(QStringLiteral("pictureTooLarge")), m_picture(picture)
{
}

QString PDFPageRewriter::PictureTooLargeError::cause() const
{
    return QStringLiteral("the picture on page ") + QString::number(m_picture.page) + QStringLiteral(" (")
           + QString::number(m_picture.width) + QStringLiteral(" × ") + QString::number(m_picture.height)
           + QStringLiteral(" pixels) would take ") + byteText(m_picture.bytes) + QStringLiteral(" decoded, more than the ")
           + byteText(PDFDocumentsEntry::largestDecodedPicture) + QStringLiteral(" one picture may take");
}

int PDFPageRewriter::rewriteImages(PDFDocument& document, const ImageChanges& changes)
{
    int rewritten = 0;
    std::optional<PDFDocumentsEntry::OversizedPicture> oversized;
    QString error;
    if (!pdfDocumentsLibrary()->rewriteImages(document.document(), changes, &rewritten, &oversized, &error)) {
        // Tested first, since oversized is what tells this failure from the others.
        if (oversized)
            throw PictureTooLargeError(*oversized);
        throw PDFDocumentError(error);
    }
    return rewritten;
}

void PDFPageRewriter::convertContentToGray(PDFDocument& document)
{
    QString error;
    if (!pdfDocumentsLibrary()->convertContentToGray(document.document(), &error))
        throw PDFDocumentError(error);
}
