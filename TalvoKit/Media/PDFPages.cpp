/*
 * Forwards each page request to a table of functions that comes from a separately loaded library.
 * The table is fetched on the first request and kept, whether or not the loading worked. Opening
 * and the password check cope with a missing table; the other calls rely on a document having been
 * opened through it.
 */
#include "TalvoKit/Media/PDFPages.h"

#include "TalvoKit/Media/PDFRenderingEntry.h"

#include "HVCore/System/DeferredLibrary.h"

namespace {

const PDFRenderingEntry::Functions* rendering()
{
    static DeferredLibrary library(QStringLiteral(TALVOKIT_PDF_RENDERING_LIBRARY), reinterpret_cast<const void*>(&rendering));
    // Runs once, so a failed load leaves null for the rest of the process and is not tried again.
    static const PDFRenderingEntry::Functions* functions = [] {
        const auto entry = deferredFunction<PDFRenderingEntry::Entry>(library, PDFRenderingEntry::symbol);
        return entry ? entry() : nullptr;
    }();
    return functions;
}

} // namespace

std::shared_ptr<PDFPages> PDFPages::open(const QString& path)
{
    const PDFRenderingEntry::Functions* functions = rendering();
    PDFRenderingEntry::Status status = PDFRenderingEntry::Status::unreadable;
    PDFRenderingEntry::Document* document = functions ? functions->open(path, &status) : nullptr;
    if (!document)
        return nullptr;
    return std::make_shared<PDFPages>(document);
}

bool PDFPages::needsPassword(const QString& path)
{
    const PDFRenderingEntry::Functions* functions = rendering();
    if (!functions)
        return false;
    PDFRenderingEntry::Status status = PDFRenderingEntry::Status::unreadable;
    // The document is opened only to learn the status, so it is closed at once.
    if (PDFRenderingEntry::Document* document = functions->open(path, &status))
        functions->close(document);
    return status == PDFRenderingEntry::Status::needsPassword;
}

PDFPages::~PDFPages()
{
    // The document goes back to the library that allocated it.
    rendering()->close(m_document);
}

int PDFPages::pageCount() const
{
    return rendering()->pageCount(*m_document);
}

QSizeF PDFPages::pagePointSize(int index) const
{
    return rendering()->pagePointSize(*m_document, index);
}

QImage PDFPages::render(int index, QSize size) const
{
    return rendering()->render(*m_document, index, size);
}
