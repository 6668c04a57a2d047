#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

namespace PDFRenderingEntry {
struct Document;
}

// An open PDF document's pages, as QtPdf reads and draws them (the one
// renderer of the system). QtPdf is called in a library of the kit's own
// (Media/PDFRendering/), loaded when the first document is opened; when it
// cannot be loaded, no document opens. Main thread.
class PDFPages final
{
public:
    // The document of a file; none when it does not open as a PDF (also
    // when it needs a password) or the library cannot be loaded.
    static std::shared_ptr<PDFPages> open(const QString& path);
    // Whether the file is a PDF that opens only with its password.
    static bool needsPassword(const QString& path);

    explicit PDFPages(PDFRenderingEntry::Document* document) : m_document(document) {}
    ~PDFPages();
    PDFPages(const PDFPages&) = delete;
    PDFPages& operator=(const PDFPages&) = delete;

    int pageCount() const;
    // The size of a page in points.
    QSizeF pagePointSize(int index) const;
    // The page drawn at the pixel size; null when it cannot be drawn.
    QImage render(int index, QSize size) const;

private:
    PDFRenderingEntry::Document* m_document; // owned, closed through the library
};
