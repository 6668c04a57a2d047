/*
 * Opens a PDF through the function table of the document library and keeps the resulting renderer,
 * which counting and drawing then pass back to that table.
 */
#include "TalvoTools/Platform/PDFPageRenderer.h"

#include "TalvoTools/Platform/PDFDocument.h"

std::optional<PDFPageRenderer> PDFPageRenderer::open(const QString& path)
{
    const PDFDocumentsEntry::Functions* functions = pdfDocumentsLibrary();
    PDFDocumentsEntry::Renderer* renderer = functions ? functions->openRenderer(path) : nullptr;
    if (!renderer)
        return std::nullopt;
    // Copies share one renderer; the deleter closes it with the last of them.
    return PDFPageRenderer(std::shared_ptr<PDFDocumentsEntry::Renderer>(
        renderer, [](PDFDocumentsEntry::Renderer* renderer) { pdfDocumentsLibrary()->closeRenderer(renderer); }));
}

int PDFPageRenderer::pageCount() const
{
    return pdfDocumentsLibrary()->renderedPageCount(*m_renderer);
}

QImage PDFPageRenderer::render(int index, QSize size) const
{
    return pdfDocumentsLibrary()->renderPage(*m_renderer, index, size);
}
