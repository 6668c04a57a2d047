/*
 * Scales down, recompresses or turns grey the pictures of a PDF, and in a separate pass turns the
 * colours of its page contents grey with a token filter. A picture's dictionary is checked first,
 * then its decoded size, and only then is the data decoded, changed and put back into the same
 * stream object. Each pass keeps a set of object identifiers, so that a picture or form shared by
 * several pages is handled once. A picture that fails is logged and left, while an oversized one
 * ends the picture pass.
 */
#include "TalvoTools/Platform/PDFDocuments/GrayColorTokenFilter.h"
#include "TalvoTools/Platform/PDFDocuments/PDFDocumentsLibrary.h"

#include "TalvoKit/Imaging/VipsImaging.h"

#include "HVCore/Logging/HVLog.h"

#include <vips/vips8>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QSizeF>

#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

using vips::VImage;

namespace {

struct PageSize final
{
    double width = 0;  // points
    double height = 0; // points
};

PageSize pageSize(QPDFPageObjectHelper& page)
{
    const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
    // The absolute differences allow for a box whose corners are given in reverse order.
    return {std::abs(box.urx - box.llx), std::abs(box.ury - box.lly)};
}

// The bytes the pixels of an image of the components take decoded, from its
// dictionary; none for a size that is not positive.
std::optional<qint64> decodedBytes(QPDFObjectHandle& image, int components)
{
    QPDFObjectHandle dictionary = image.getDict();
    if (!dictionary.getKey("/Width").isInteger() || !dictionary.getKey("/Height").isInteger())
        return std::nullopt;
    const long long width = dictionary.getKey("/Width").getIntValue();
    const long long height = dictionary.getKey("/Height").getIntValue();
    // The decoding below takes the sides as int, so larger ones are turned away here.
    if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max())
        return std::nullopt;
    // A picture of 1000 × 800 pixels with three components gives 2400000 bytes.
    return qint64(width) * qint64(height) * components;
}

// The stream's data decoded by libqpdf, when it decodes to exactly `size`
// bytes: the decoding stops as soon as it passes them, so that a stream that
// holds more than its dictionary says is never decoded whole.
std::optional<std::string> decodedData(QPDFObjectHandle& image, size_t size)
{
    std::string data;
    data.reserve(size);
    Pl_Function sink("decoded picture", nullptr, [&data, size](unsigned char const* bytes, size_t length) {
        // Compares with the room that is left: with 90 of 100 bytes held, a piece of 11 stops the
        // decoding. As each piece passes this test, data.size() never exceeds `size` and the
        // subtraction cannot wrap.
        if (length > size - data.size())
            throw std::length_error("the picture holds more data than its size");
        data.append(reinterpret_cast<const char*>(bytes), length);
    });
    bool attempted = false;
    // The generalized level undoes filters such as Flate and LZW but no JPEG. When `attempted`
    // stays false the bytes are still encoded, and a stream that ends early fails the comparison
    // of sizes.
    if (!image.pipeStreamData(&sink, &attempted, 0, qpdf_dl_generalized, true) || !attempted || data.size() != size)
        return std::nullopt;
    return data;
}

// The decoded image as 8-bit sRGB or B_W; none for kinds we do not rewrite.
// Its size is decodedBytes(), at most largestDecodedPicture.
std::optional<VImage> decodedImage(QPDFObjectHandle& image, int components)
{
    QPDFObjectHandle dictionary = image.getDict();
    const int width = dictionary.getKey("/Width").getIntValueAsInt();
    const int height = dictionary.getKey("/Height").getIntValueAsInt();
    if (width <= 0 || height <= 0)
        return std::nullopt;
    VImage decoded;
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    // [/DCTDecode] means the same as /DCTDecode. A longer chain that ends in JPEG goes to
    // decodedData(), which cannot undo it, so that picture is left alone.
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    if (filter.isName() && filter.getName() == "/DCTDecode") {
        // JPEG data is decoded by libvips itself, once its header shows the
        // size the dictionary gives.
        const std::shared_ptr<Buffer> jpeg = image.getRawStreamData();
        const QByteArray bytes(reinterpret_cast<const char*>(jpeg->getBuffer()), qsizetype(jpeg->getSize()));
        const VImage header = VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "");
        if (header.width() != width || header.height() != height || header.bands() != components
            || header.format() != VIPS_FORMAT_UCHAR)
            return std::nullopt;
        // Decodes the pixels into memory now, because `header` reads from `bytes`, which is gone
        // once this block ends.
        decoded = header.copy_memory();
        // A JPEG that libvips recognises as CMYK goes through its colour conversion and returns
        // with three bands; other data of four components reaches the complement at the end.
        if (components == 4 && decoded.interpretation() == VIPS_INTERPRETATION_CMYK)
            return decoded.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
    } else {
        const std::optional<std::string> data =
            decodedData(image, size_t(width) * size_t(height) * size_t(components));
        if (!data)
            return std::nullopt;
        // Copied into an image of its own while the data lives: an image
        // over the data itself would still read it after it is freed
        // (copy_memory() keeps an image that is in memory already as it is).
        VipsImage* copied = vips_image_new_from_memory_copy(data->data(), data->size(), width, height, components,
                                                            VIPS_FORMAT_UCHAR);
        if (!copied)
            throw vips::VError();
        // The VImage takes over the reference, so nothing here has to release `copied`.
        decoded = VImage(copied);
    }
    // The copies here and below change only the label that tells libvips how to read the bands,
    // which later conversions start from; the pixels stay the same.
    if (components == 1)
        return decoded.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    if (components == 3)
        return decoded.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // CMYK without a profile: the plain complement, as PDF's own DeviceCMYK
    // to DeviceRGB conversion does it.
    const VImage inks = decoded.extract_band(0, VImage::option()->set("n", 3));
    const VImage black = decoded.extract_band(3);
    // The single black band applies to all three inks. Ink 55 with black 0 gives 200 × 255 / 255 =
    // 200, and black 255 gives 0 whatever the ink. The product exceeds 8 bits until it is divided,
    // so the cast comes last.
    const VImage rgb = ((255 - inks) * (255 - black) / 255).cast(VIPS_FORMAT_UCHAR);
    return rgb.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

QByteArray encoded(const VImage& picture, bool lossless, int quality)
{
    // Raw samples go back without a filter; libqpdf's writer compresses such streams with Flate by
    // default.
    if (lossless) {
        size_t length = 0;
        void* memory = picture.write_to_memory(&length);
        QByteArray raw(static_cast<const char*>(memory), qsizetype(length));
        // libvips allocates the memory with GLib and leaves it to the caller, so it is freed once
        // the QByteArray has its copy.
        g_free(memory);
        return raw;
    }
    void* buffer = nullptr;
    size_t length = 0;
    picture.write_to_buffer(".jpg", &buffer, &length, VImage::option()->set("Q", quality));
    QByteArray jpeg(static_cast<const char*>(buffer), qsizetype(length));
    g_free(buffer);
    return jpeg;
}

// The components of an image the rewriting decodes (8-bit DeviceGray,
// DeviceRGB, DeviceCMYK or ICC-based, no mask, no decode array); none for
// any other.
std::optional<int> rewrittenComponents(QPDFObjectHandle& image)
{
    QPDFObjectHandle dictionary = image.getDict();
    // A stencil mask holds no colours, only where to paint.
    if (dictionary.getKey("/ImageMask").isBool() && dictionary.getKey("/ImageMask").getBoolValue())
        return std::nullopt;
    if (!dictionary.getKey("/BitsPerComponent").isInteger() || dictionary.getKey("/BitsPerComponent").getIntValueAsInt() != 8)
        return std::nullopt;
    // A /Decode array remaps the samples, so pixels converted without regard to it would have the
    // wrong colours.
    if (dictionary.hasKey("/Decode"))
        return std::nullopt;
    QPDFObjectHandle colorSpace = dictionary.getKey("/ColorSpace");
    const int components = GrayColorTokenFilter::components(colorSpace);
    // Sorts out unknown spaces, which count as 0, and ICC profiles with another /N.
    if (components != 1 && components != 3 && components != 4)
        return std::nullopt;
    return components;
}

bool rewriteImage(QPDFObjectHandle& image, int components, const PageSize& page,
                  const PDFDocumentsEntry::ImageChanges& changes)
{
    QPDFObjectHandle dictionary = image.getDict();
    std::optional<VImage> picture = decodedImage(image, components);
    if (!picture)
        return false;

    bool changed = false;
    // decodedImage() has already brought CMYK to sRGB, so one conversion serves pictures of three
    // and of four components.
    if (changes.convertsToGray && components != 1) {
        picture = picture->colourspace(VIPS_INTERPRETATION_B_W).cast(VIPS_FORMAT_UCHAR);
        changed = true;
    } else if (components == 4) {
        changed = true; // written as RGB from here on
    }
    if (changes.maximumResolution && page.width > 0 && page.height > 0) {
        // A point is 1/72 inch, so a page 612 points wide at a limit of 150 allows 612 / 72 × 150
        // = 1275 pixels. The limit takes the picture as filling the page, however small it is
        // drawn.
        const double widthLimit = page.width / 72.0 * *changes.maximumResolution;
        const double heightLimit = page.height / 72.0 * *changes.maximumResolution;
        // The smaller ratio makes both sides fit and keeps the proportions: 2550 pixels against
        // 1275 give 0.5. A factor of 1 or more is ignored, so no picture is enlarged.
        const double factor = std::min(widthLimit / picture->width(), heightLimit / picture->height());
        if (factor < 1) {
            picture = picture->resize(factor);
            changed = true;
        }
    }
    if (!changed && !changes.recompresses)
        return false;
    // JPEG does not keep samples exactly, so a picture with a mask is stored as raw samples and
    // the JPEG quality has no effect on it.
    const bool lossless = dictionary.hasKey("/SMask") || dictionary.hasKey("/Mask");
    const QByteArray data = encoded(*picture, lossless, changes.jpegQuality);
    // A picture that was merely recompressed has to come out smaller than its present stream, or
    // it stays. Raw samples are not compared, as their size before compression says little.
    if (!changed && !lossless && size_t(data.size()) >= image.getRawStreamData()->getSize())
        return false;

    // A null filter marks the data as unfiltered, and the null parameters drop those of the old
    // filter, which would not fit the new data.
    image.replaceStreamData(data.toStdString(), lossless ? QPDFObjectHandle::newNull() : QPDFObjectHandle::newName("/DCTDecode"),
                            QPDFObjectHandle::newNull());
    // Readers work out the rows from these entries, so they have to match the new pixels, above
    // all after a resize.
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(picture->width()));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(picture->height()));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    // Covers the two cases in which the number of components changes; otherwise the colour space
    // stays, an ICC profile included.
    if (picture->bands() == 1 && components != 1)
        dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    else if (components == 4)
        dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    return true;
}

void convertPageToGray(QPDFPageObjectHelper& page, std::set<QPDFObjGen>& seen)
{
    // A page's contents may be split between an operand and its operator; joined into one stream,
    // both reach the same filter, and its state covers the whole page.
    page.coalesceContentStreams();
    // This only attaches the filter; it runs when libqpdf next processes the stream, as on
    // writing. The resources may be inherited from the page tree, so they are looked up through
    // getAttribute().
    page.addContentTokenFilter(
        std::make_shared<GrayColorTokenFilter>(GrayColorTokenFilter::colorSpaces(page.getAttribute("/Resources", false))));
    page.forEachFormXObject(true, [&](QPDFObjectHandle& form, QPDFObjectHandle&, std::string const&) {
        // Passing true above also visits forms nested in forms, so one form can turn up
        // repeatedly; it gets its filter the first time.
        if (!seen.insert(form.getObjGen()).second)
            return;
        form.addTokenFilter(
            std::make_shared<GrayColorTokenFilter>(GrayColorTokenFilter::colorSpaces(form.getDict().getKey("/Resources"))));
    });
}

int rewriteImagesOrThrow(PDFDocumentsEntry::Document& document, const PDFDocumentsEntry::ImageChanges& changes,
                         std::optional<PDFDocumentsEntry::OversizedPicture>& oversized)
{
    // Without libvips no picture is touched, and rewriteImages() reports success with a count of
    // 0.
    if (!VipsImaging::start())
        return 0;
    int rewritten = 0;
    std::set<QPDFObjGen> seen;
    int pageNumber = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document.qpdf).getAllPages()) {
        ++pageNumber;
        const PageSize size = pageSize(page);
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, std::string const& key) {
            // Returning is the way to pass over the page's remaining pictures once an oversized
            // one is found, as the callback cannot end the walk. A shared picture is measured
            // against the first page that shows it.
            if (oversized || !seen.insert(image.getObjGen()).second)
                return;
            try {
                const std::optional<int> components = rewrittenComponents(image);
                if (!components)
                    return;
                const std::optional<qint64> bytes = decodedBytes(image, *components);
                if (!bytes)
                    return;
                // Decided from the dictionary alone, before any pixel memory is taken.
                if (*bytes > PDFDocumentsEntry::largestDecodedPicture) {
                    QPDFObjectHandle dictionary = image.getDict();
                    oversized = PDFDocumentsEntry::OversizedPicture{pageNumber, dictionary.getKey("/Width").getIntValue(),
                                                                    dictionary.getKey("/Height").getIntValue(), *bytes};
                    return;
                }
                if (rewriteImage(image, *components, size, changes))
                    ++rewritten;
            } catch (const std::exception& error) {
                const QString reason = VipsImaging::errorText(error);
                HVLog([&] { return QStringLiteral("The image ") + QString::fromStdString(key) + QStringLiteral(" stays as it is: ") + reason; });
            }
        });
        if (oversized)
            break;
    }
    return rewritten;
}

void convertContentToGrayOrThrow(PDFDocumentsEntry::Document& document)
{
    std::set<QPDFObjGen> seen;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document.qpdf).getAllPages()) {
        // Caught page by page, so that one unreadable page does not keep the others from being
        // converted.
        try {
            convertPageToGray(page, seen);
        } catch (const std::exception& error) {
            HVLog([&] { return QStringLiteral("A page keeps its colours: ") + QString::fromUtf8(error.what()); });
        }
    }
}

} // namespace

bool PDFDocumentsLibrary::rewriteImages(PDFDocumentsEntry::Document& document,
                                        const PDFDocumentsEntry::ImageChanges& changes, int* rewritten,
                                        std::optional<PDFDocumentsEntry::OversizedPicture>* oversized, QString* error)
{
    try {
        // Cleared first, since a value left from an earlier call would make the walk skip every
        // picture.
        oversized->reset();
        *rewritten = rewriteImagesOrThrow(document, changes, *oversized);
        // False here means an oversized picture, described in `oversized`, and `error` is not set;
        // a false from the handler below comes with a text.
        return !*oversized;
    } catch (const std::exception& failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
}

bool PDFDocumentsLibrary::convertContentToGray(PDFDocumentsEntry::Document& document, QString* error)
{
    try {
        convertContentToGrayOrThrow(document);
        return true;
    } catch (const std::exception& failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
}
