#pragma once

#include <optional>

class PDFDocument;

// Rewrites the pages of a document in place, over libqpdf and libvips: the
// image XObjects of every page (and of the forms it draws) and the colour
// operators of the content streams. libqpdf's and libvips' exceptions stay
// inside: an image that cannot be decoded is left as it is. Main thread.
namespace PDFPageRewriter {

struct ImageChanges final
{
    // Every image becomes one grey band.
    bool convertsToGray = false;
    // Images with more pixels than this resolution (pixels per inch) gives
    // their page are resampled down to it.
    std::optional<int> maximumResolution;
    // Unchanged images too are encoded again (kept only when smaller).
    bool recompresses = false;
    // The JPEG quality (1 to 100) of every image written; an image with a
    // soft mask or colour-key mask is written losslessly (Flate) instead.
    int jpegQuality = 90;
};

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
