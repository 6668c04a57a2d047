#pragma once

#include "TalvoTools/Platform/PDFDocument.h"
#include "TalvoTools/Platform/PDFDocumentsEntry.h"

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
// A picture whose pixels would take more than
// PDFDocumentsEntry::largestDecodedPicture decoded is not decoded: it throws
// a PictureTooLargeError.
int rewriteImages(PDFDocument& document, const ImageChanges& changes);

// A picture of the document too large to decode.
class PictureTooLargeError final : public PDFDocumentError
{
public:
    explicit PictureTooLargeError(const PDFDocumentsEntry::OversizedPicture& picture);
    const PDFDocumentsEntry::OversizedPicture& picture() const { return m_picture; }
    // "the picture on page 1 (30000 × 30000 pixels) would take 2.5 GB
    // decoded, more than the 128 MB one picture may take"
    QString cause() const;

private:
    PDFDocumentsEntry::OversizedPicture m_picture;
};

// Turns the RGB and CMYK colour operators of every page's content, and of
// the forms it draws, into DeviceGray ones (GrayColorTokenFilter); applied
// when the document is written.
void convertContentToGray(PDFDocument& document);

} // namespace PDFPageRewriter
