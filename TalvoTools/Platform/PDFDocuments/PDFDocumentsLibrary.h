#pragma once

#include "TalvoTools/Platform/PDFDocumentsEntry.h"

#include <qpdf/QPDF.hh>

#include <memory>
#include <vector>

// The library's own side of its entry: what a document is, and the
// functions of the table that its other files define.
struct PDFDocumentsEntry::Document final
{
    std::shared_ptr<QPDF> qpdf;
    // Documents whose pages were appended: their streams are read on writing.
    std::vector<std::shared_ptr<QPDF>> sources;
};

namespace PDFDocumentsLibrary {

// PDFPageRewriting.cpp
bool rewriteImages(PDFDocumentsEntry::Document& document, const PDFDocumentsEntry::ImageChanges& changes, int* rewritten,
                   std::optional<PDFDocumentsEntry::OversizedPicture>* oversized, QString* error);
bool convertContentToGray(PDFDocumentsEntry::Document& document, QString* error);

} // namespace PDFDocumentsLibrary
