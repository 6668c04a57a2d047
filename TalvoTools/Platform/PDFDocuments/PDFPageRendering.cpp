/*
 * Draws the pages of a PDF as pictures through Qt's PDF module, using a renderer that the caller
 * holds between openRenderer() and closeRenderer().
 */
#include "TalvoTools/Platform/PDFDocuments/PDFDocumentsLibrary.h"

#include <QPdfDocument>

struct PDFDocumentsEntry::Renderer final
{
    QPdfDocument document;
};

PDFDocumentsEntry::Renderer* PDFDocumentsLibrary::openRenderer(const QString& path)
{
    auto renderer = std::make_unique<PDFDocumentsEntry::Renderer>();
    if (renderer->document.load(path) != QPdfDocument::Error::None)
        return nullptr;
    // Ownership passes to the caller here; after a failed load the unique_ptr has already freed
    // the renderer.
    return renderer.release();
}

void PDFDocumentsLibrary::closeRenderer(PDFDocumentsEntry::Renderer* renderer)
{
    delete renderer;
}

int PDFDocumentsLibrary::renderedPageCount(const PDFDocumentsEntry::Renderer& renderer)
{
    return renderer.document.pageCount();
}

QImage PDFDocumentsLibrary::renderPage(PDFDocumentsEntry::Renderer& renderer, int index, QSize size)
{
    return renderer.document.render(index, size);
}
