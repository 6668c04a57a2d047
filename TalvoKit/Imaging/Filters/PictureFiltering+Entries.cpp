// The entry of PictureFiltering, in the image filters' library that the kit
// loads on first use: a picture of the interface through the renderer.

#include "TalvoKit/Arguments/ImageFilters/PictureFiltering.h"

#include "TalvoKit/Imaging/Filters/ImageFilterRendering.h"
#include "TalvoKit/Imaging/VipsImaging.h"

#include "HVCore/Logging/HVLog.h"

#include <cstring>
#include <type_traits>

// Copies the picture into libvips, filters it and copies the outcome back. The result is written
// only just before returning true; on false it keeps its old value.
extern "C" __attribute__((visibility("default"))) bool
talvokit_apply_filters_to_qimage(const QImage& picture, const ImageFilter::Filters& filters, QImage* result)
{
    if (result == nullptr || picture.isNull() || !VipsImaging::start())
        return false;
    // Gives four bytes per pixel in the order red, green, blue, alpha, with colours not multiplied
    // by the alpha.
    const QImage source = picture.convertToFormat(QImage::Format_RGBA8888);
    try {
        // libvips reads rows without padding: copy them into one block.
        const int width = source.width();
        const int height = source.height();
        // Widened before multiplying: 40000 × 20000 pixels take 3.2 billion bytes, more than an
        // int holds.
        const qsizetype rowBytes = qsizetype(width) * 4;
        QByteArray pixels(rowBytes * height, Qt::Uninitialized);
        for (int row = 0; row < height; ++row)
            std::memcpy(pixels.data() + row * rowBytes, source.constScanLine(row), size_t(rowBytes));
        // new_from_memory() only refers to the block, so copy_memory() gives the input its own
        // pixels. The interpretation is set because raw memory does not say what its bands mean.
        const vips::VImage input =
            vips::VImage::new_from_memory(pixels.data(), size_t(pixels.size()), width, height, 4, VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                .copy_memory();
        const vips::VImage output = applyingFilters(input, filters);
        // applyingFilters() hands back the very same image when there is nothing to apply or it
        // gives up, so comparing the pointers detects that.
        if (output.get_image() == input.get_image())
            return false;
        vips::VImage rgba = output.cast(VIPS_FORMAT_UCHAR);
        if (rgba.bands() == 3)
            rgba = rgba.bandjoin_const({255.0});
        // The row copies below rely on exactly this size and four bytes per pixel.
        if (rgba.bands() != 4 || rgba.width() != width || rgba.height() != height)
            return false;
        size_t size = 0;
        void* memory = rgba.write_to_memory(&size);
        QImage rendered(width, height, QImage::Format_RGBA8888);
        for (int row = 0; row < height; ++row)
            std::memcpy(rendered.scanLine(row), static_cast<const char*>(memory) + row * rowBytes, size_t(rowBytes));
        // write_to_memory() leaves the block to its caller, to be released with GLib.
        g_free(memory);
        *result = rendered;
        return true;
    } catch (const std::exception& failure) {
        HVLog([&] { return QStringLiteral("Failed to render image with filters applied: ") + VipsImaging::errorText(failure); });
        return false;
    }
}

// The kit calls it through the pointer type of its header.
static_assert(std::is_same_v<decltype(&talvokit_apply_filters_to_qimage), PictureFiltering::Entries::ApplyFilters>);
