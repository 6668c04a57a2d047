#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace PDFDocumentsEntry {
struct Renderer;
}

// The pages of a PDF drawn by QtPdf (the renderer of the whole system), in
// the library of the helper's PDF documents (PDFDocuments/), loaded on the
// first document. Main thread.
class PDFPageRenderer final
{
public:
    // None when QtPdf cannot load the file (also when it needs a password)
    // or the library cannot be loaded.
    static std::optional<PDFPageRenderer> open(const QString& path);

    int pageCount() const;
    // The page (counted from 0) drawn at the pixel size; null when QtPdf
    // cannot draw it.
    QImage render(int index, QSize size) const;

private:
    explicit PDFPageRenderer(std::shared_ptr<PDFDocumentsEntry::Renderer> renderer) : m_renderer(std::move(renderer)) {}

    std::shared_ptr<PDFDocumentsEntry::Renderer> m_renderer;
};
