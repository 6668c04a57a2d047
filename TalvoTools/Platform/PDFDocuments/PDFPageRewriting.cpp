#include "TalvoTools/Platform/PDFDocuments/GrayColorTokenFilter.h"
#include "TalvoTools/Platform/PDFDocuments/PDFDocumentsLibrary.h"

#include "TalvoKit/Imaging/VipsImaging.h"

#include "HVCore/Logging/HVLog.h"

#include <vips/vips8>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QSizeF>

#include <cmath>
#include <exception>
#include <set>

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
    return {std::abs(box.urx - box.llx), std::abs(box.ury - box.lly)};
}

// The decoded image as 8-bit sRGB or B_W; none for kinds we do not rewrite.
std::optional<VImage> decodedImage(QPDFObjectHandle& image, int components)
{
    QPDFObjectHandle dictionary = image.getDict();
    const int width = dictionary.getKey("/Width").getIntValueAsInt();
    const int height = dictionary.getKey("/Height").getIntValueAsInt();
    if (width <= 0 || height <= 0)
        return std::nullopt;
    VImage decoded;
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    if (filter.isName() && filter.getName() == "/DCTDecode") {
        // JPEG data is decoded by libvips itself.
        const std::shared_ptr<Buffer> jpeg = image.getRawStreamData();
        const QByteArray bytes(reinterpret_cast<const char*>(jpeg->getBuffer()), qsizetype(jpeg->getSize()));
        decoded = VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "").copy_memory();
        if (decoded.width() != width || decoded.height() != height || decoded.bands() != components
            || decoded.format() != VIPS_FORMAT_UCHAR)
            return std::nullopt;
        if (components == 4 && decoded.interpretation() == VIPS_INTERPRETATION_CMYK)
            return decoded.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
    } else {
        const std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_generalized);
        if (!data || data->getSize() != size_t(width) * size_t(height) * size_t(components))
            return std::nullopt;
        // Copied into an image of its own while the buffer lives: an image
        // over the buffer itself would still read it after it is freed
        // (copy_memory() keeps an image that is in memory already as it is).
        VipsImage* copied = vips_image_new_from_memory_copy(data->getBuffer(), data->getSize(), width, height,
                                                            components, VIPS_FORMAT_UCHAR);
        if (!copied)
            throw vips::VError();
        decoded = VImage(copied);
    }
    if (components == 1)
        return decoded.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    if (components == 3)
        return decoded.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // CMYK without a profile: the plain complement, as PDF's own DeviceCMYK
    // to DeviceRGB conversion does it.
    const VImage inks = decoded.extract_band(0, VImage::option()->set("n", 3));
    const VImage black = decoded.extract_band(3);
    const VImage rgb = ((255 - inks) * (255 - black) / 255).cast(VIPS_FORMAT_UCHAR);
    return rgb.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

QByteArray encoded(const VImage& picture, bool lossless, int quality)
{
    if (lossless) {
        size_t length = 0;
        void* memory = picture.write_to_memory(&length);
        QByteArray raw(static_cast<const char*>(memory), qsizetype(length));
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

bool rewriteImage(QPDFObjectHandle& image, const PageSize& page, const PDFDocumentsEntry::ImageChanges& changes)
{
    QPDFObjectHandle dictionary = image.getDict();
    if (dictionary.getKey("/ImageMask").isBool() && dictionary.getKey("/ImageMask").getBoolValue())
        return false;
    if (!dictionary.getKey("/BitsPerComponent").isInteger() || dictionary.getKey("/BitsPerComponent").getIntValueAsInt() != 8)
        return false;
    if (dictionary.hasKey("/Decode"))
        return false;
    QPDFObjectHandle colorSpace = dictionary.getKey("/ColorSpace");
    const int components = GrayColorTokenFilter::components(colorSpace);
    if (components != 1 && components != 3 && components != 4)
        return false;
    std::optional<VImage> picture = decodedImage(image, components);
    if (!picture)
        return false;

    bool changed = false;
    if (changes.convertsToGray && components != 1) {
        picture = picture->colourspace(VIPS_INTERPRETATION_B_W).cast(VIPS_FORMAT_UCHAR);
        changed = true;
    } else if (components == 4) {
        changed = true; // written as RGB from here on
    }
    if (changes.maximumResolution && page.width > 0 && page.height > 0) {
        const double widthLimit = page.width / 72.0 * *changes.maximumResolution;
        const double heightLimit = page.height / 72.0 * *changes.maximumResolution;
        const double factor = std::min(widthLimit / picture->width(), heightLimit / picture->height());
        if (factor < 1) {
            picture = picture->resize(factor);
            changed = true;
        }
    }
    if (!changed && !changes.recompresses)
        return false;
    const bool lossless = dictionary.hasKey("/SMask") || dictionary.hasKey("/Mask");
    const QByteArray data = encoded(*picture, lossless, changes.jpegQuality);
    if (!changed && !lossless && size_t(data.size()) >= image.getRawStreamData()->getSize())
        return false;

    image.replaceStreamData(data.toStdString(), lossless ? QPDFObjectHandle::newNull() : QPDFObjectHandle::newName("/DCTDecode"),
                            QPDFObjectHandle::newNull());
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(picture->width()));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(picture->height()));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    if (picture->bands() == 1 && components != 1)
        dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    else if (components == 4)
        dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    return true;
}

void convertPageToGray(QPDFPageObjectHelper& page, std::set<QPDFObjGen>& seen)
{
    page.coalesceContentStreams();
    page.addContentTokenFilter(
        std::make_shared<GrayColorTokenFilter>(GrayColorTokenFilter::colorSpaces(page.getAttribute("/Resources", false))));
    page.forEachFormXObject(true, [&](QPDFObjectHandle& form, QPDFObjectHandle&, std::string const&) {
        if (!seen.insert(form.getObjGen()).second)
            return;
        form.addTokenFilter(
            std::make_shared<GrayColorTokenFilter>(GrayColorTokenFilter::colorSpaces(form.getDict().getKey("/Resources"))));
    });
}

int rewriteImagesOrThrow(PDFDocumentsEntry::Document& document, const PDFDocumentsEntry::ImageChanges& changes)
{
    if (!VipsImaging::start())
        return 0;
    int rewritten = 0;
    std::set<QPDFObjGen> seen;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document.qpdf).getAllPages()) {
        const PageSize size = pageSize(page);
        page.forEachImage(true, [&](QPDFObjectHandle& image, QPDFObjectHandle&, std::string const& key) {
            if (!seen.insert(image.getObjGen()).second)
                return;
            try {
                if (rewriteImage(image, size, changes))
                    ++rewritten;
            } catch (const std::exception& error) {
                const QString reason = VipsImaging::errorText(error);
                HVLog([&] { return QStringLiteral("The image ") + QString::fromStdString(key) + QStringLiteral(" stays as it is: ") + reason; });
            }
        });
    }
    return rewritten;
}

void convertContentToGrayOrThrow(PDFDocumentsEntry::Document& document)
{
    std::set<QPDFObjGen> seen;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document.qpdf).getAllPages()) {
        try {
            convertPageToGray(page, seen);
        } catch (const std::exception& error) {
            HVLog([&] { return QStringLiteral("A page keeps its colours: ") + QString::fromUtf8(error.what()); });
        }
    }
}

} // namespace

bool PDFDocumentsLibrary::rewriteImages(PDFDocumentsEntry::Document& document,
                                        const PDFDocumentsEntry::ImageChanges& changes, int* rewritten, QString* error)
{
    try {
        *rewritten = rewriteImagesOrThrow(document, changes);
        return true;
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
