#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

// The entry of the library that opens and draws PDF pages with QtPdf
// (Media/PDFRendering/), which PDFPages loads when the first document is
// opened (DeferredLibrary), so that a program that opens none starts
// without QtPdf. No function throws.
namespace PDFRenderingEntry {

// A document loaded by QtPdf, made by `open`, given back with `close`.
struct Document;

enum class Status { opened, needsPassword, unreadable };

struct Functions final
{
    // The document of a file; null, with the reason in `status`, when QtPdf
    // cannot load it.
    Document* (*open)(const QString& path, Status* status);
    void (*close)(Document* document);
    int (*pageCount)(const Document& document);
    // The size of a page in points.
    QSizeF (*pagePointSize)(const Document& document, int index);
    // The page drawn at the pixel size; null when QtPdf cannot draw it.
    QImage (*render)(Document& document, int index, QSize size);
};

// The library's one function with C linkage gives its table.
using Entry = const Functions* (*)();
inline constexpr const char* symbol = "talvokit_pdf_rendering";

} // namespace PDFRenderingEntry
