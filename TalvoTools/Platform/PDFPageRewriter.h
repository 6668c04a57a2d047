#pragma once

#include "TalvoTools/Platform/PDFDocumentsEntry.h"

class PDFDocument;

// Rewrites the pages of a document in place, over libqpdf and libvips: the
// image XObjects of every page (and of the forms it draws) and the colour
// operators of the content streams, in the library of the document
// (PDFDocuments/). libqpdf's and libvips' exceptions stay inside: an image
// that cannot be decoded is left as it is; pages that cannot be walked throw
// a PDFDocumentError. Main thread.
namespace PDFPageRewriter {

using ImageChanges = PDFDocumentsEntry::ImageChanges;

// Decodes each 8-bit DeviceGray, DeviceRGB, DeviceCMYK or ICC-based image
// once (the first page that shows it gives its page size), applies the
// changes and writes it anew. Images of other kinds (masks, indexed
// colours, other depths, decode arrays) stay. Gives the number rewritten.
int rewriteImages(PDFDocument& document, const ImageChanges& changes);

// Turns the RGB and CMYK colour operators of every page's content, and of
// the forms it draws, into DeviceGray ones (GrayColorTokenFilter); applied
// when the document is written.
void convertContentToGray(PDFDocument& document);

} // namespace PDFPageRewriter
