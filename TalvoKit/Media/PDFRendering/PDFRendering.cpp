/*
 * Implements the function table on top of QPdfDocument and hands it out through one exported
 * function. Callers hold only an opaque pointer, which they get from opening and must give back by
 * closing; the other functions expect a document that is still open.
 */
#include "TalvoKit/Media/PDFRenderingEntry.h"

#include <QPdfDocument>

#include <memory>

using PDFRenderingEntry::Functions;
using PDFRenderingEntry::Status;

struct PDFRenderingEntry::Document final
{
    QPdfDocument document;
};

namespace {

PDFRenderingEntry::Document* open(const QString& path, Status* status)
{
    auto document = std::make_unique<PDFRenderingEntry::Document>();
    const QPdfDocument::Error error = document->document.load(path);
    if (error == QPdfDocument::Error::None) {
        *status = Status::opened;
        // Ownership passes to the caller here; on failure the unique_ptr frees the document
        // instead.
        return document.release();
    }
    *status = error == QPdfDocument::Error::IncorrectPassword ? Status::needsPassword : Status::unreadable;
    return nullptr;
}

void close(PDFRenderingEntry::Document* document)
{
    delete document;
}

int pageCount(const PDFRenderingEntry::Document& document)
{
    return document.document.pageCount();
}

QSizeF pagePointSize(const PDFRenderingEntry::Document& document, int index)
{
    return document.document.pagePointSize(index);
}

QImage render(PDFRenderingEntry::Document& document, int index, QSize size)
{
    return document.document.render(index, size);
}

} // namespace

// C linkage keeps the name unmangled, so it must stay equal to PDFRenderingEntry::symbol, by which
// it is looked up.
extern "C" __attribute__((visibility("default"))) const Functions* talvokit_pdf_rendering()
{
    // The entries must follow the order of the fields in Functions.
    static const Functions functions{open, close, pageCount, pagePointSize, render};
    return &functions;
}
