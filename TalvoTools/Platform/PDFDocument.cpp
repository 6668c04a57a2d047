/*
 * Forwards document operations to the function table of a library loaded on first use, and turns
 * its failures into an empty optional or a PDFDocumentError. A document can only come from open()
 * or empty(), and both check that the table is there, so the calls on an existing document use it
 * without a null test.
 */
#include "TalvoTools/Platform/PDFDocument.h"

#include "TalvoTools/Platform/HelperLibrary.h"

namespace {

const PDFDocumentsEntry::Functions& loadedLibrary()
{
    const PDFDocumentsEntry::Functions* functions = pdfDocumentsLibrary();
    if (!functions)
        throw PDFDocumentError(unavailableHelperLibraryMessage(QStringLiteral(TALVOTOOLS_PDF_LIBRARY)));
    return *functions;
}

// A document of the library's, given back to it when the last copy goes.
std::shared_ptr<PDFDocumentsEntry::Document> owned(PDFDocumentsEntry::Document* document)
{
    // The library allocated the document, so its own release() frees it; the table is there, or no
    // document would have come from it.
    return std::shared_ptr<PDFDocumentsEntry::Document>(document, [](PDFDocumentsEntry::Document* document) {
        pdfDocumentsLibrary()->release(document);
    });
}

} // namespace

const PDFDocumentsEntry::Functions* pdfDocumentsLibrary()
{
    // Built once, on the first call; this function's own address is the neighbour that stands for
    // the helper's code.
    static HelperLibrary<PDFDocumentsEntry::Functions> library(
        QStringLiteral(TALVOTOOLS_PDF_LIBRARY), PDFDocumentsEntry::symbol, reinterpret_cast<const void*>(&pdfDocumentsLibrary));
    return library.functions();
}

std::optional<PDFDocument> PDFDocument::open(const QString& path, QString* reason)
{
    const PDFDocumentsEntry::Functions* functions = pdfDocumentsLibrary();
    PDFDocumentsEntry::Document* document = functions ? functions->open(path, reason) : nullptr;
    if (!document)
        return std::nullopt;
    return PDFDocument(owned(document));
}

QString PDFDocument::unreadableCause(const QString& reason)
{
    // Both tests look for libqpdf's English wording; a reason with neither phrase, an empty one
    // included, counts as damaged.
    if (reason.contains(QLatin1String("Loop detected in /Pages"), Qt::CaseInsensitive))
        return QStringLiteral("the PDF's page tree refers to itself");
    if (reason.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return QStringLiteral("it is protected by a password");
    return QStringLiteral("it is damaged or no PDF at all");
}

PDFDocument PDFDocument::empty()
{
    return PDFDocument(owned(loadedLibrary().empty()));
}

int PDFDocument::pageCount() const
{
    return pdfDocumentsLibrary()->pageCount(*m_document);
}

std::optional<PDFDocument::PageGeometry> PDFDocument::pageGeometry(int index) const
{
    return pdfDocumentsLibrary()->pageGeometry(*m_document, index);
}

void PDFDocument::appendPages(const PDFDocument& other)
{
    QString error;
    if (!pdfDocumentsLibrary()->appendPages(*m_document, *other.m_document, &error))
        throw PDFDocumentError(error);
}

void PDFDocument::write(const QString& destinationPath, const WriteOptions& options) const
{
    QString error;
    if (!pdfDocumentsLibrary()->write(*m_document, destinationPath, options, &error))
        throw PDFDocumentError(error);
}
