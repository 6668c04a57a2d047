/*
 * Loads a picture with libvips, brings it to 8-bit sRGB held in memory, and derives sizes, resized
 * copies and Qt images from it. Both forms of read end in the one taking a page, which notes the
 * resolution, standardizes the pixels and decodes them; the other methods work on that result and
 * leave it unchanged. Exceptions of libvips are caught here, logged, and turned into an empty
 * result or, for the page count, 1.
 */
#include "TalvoTools/Platform/PictureReader.h"

#include "TalvoKit/Imaging/VipsImaging.h"

#include "HVCore/Logging/HVLog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

using vips::VImage;

namespace {

// libvips keeps resolutions in pixels per millimetre; 1 is its value when
// the file stores none.
double dotsPerInch(double pixelsPerMillimetre)
{
    if (!std::isfinite(pixelsPerMillimetre) || pixelsPerMillimetre <= 0 || pixelsPerMillimetre == 1.0)
        return 72;
    const double dpi = pixelsPerMillimetre * 25.4;
    const double whole = std::round(dpi);
    // 2835 pixels per metre arrive as 2.835 per millimetre and give 72.009, which snaps to 72;
    // 72.5 is kept as it is.
    return std::abs(dpi - whole) < 0.02 && whole > 0 ? whole : dpi;
}

// 8-bit sRGB, with opacity when the picture has it.
VImage standardized(VImage picture)
{
    if (picture.interpretation() != VIPS_INTERPRETATION_sRGB || picture.format() != VIPS_FORMAT_UCHAR)
        picture = picture.colourspace(VIPS_INTERPRETATION_sRGB);
    if (picture.format() != VIPS_FORMAT_UCHAR)
        picture = picture.cast(VIPS_FORMAT_UCHAR);
    if (picture.bands() == 2 || picture.bands() == 1)
        picture = picture.colourspace(VIPS_INTERPRETATION_sRGB);
    // qImage takes three or four bands, so those after the fourth are dropped.
    if (picture.bands() > 4)
        picture = picture.extract_band(0, VImage::option()->set("n", 4));
    return picture;
}

QImage qImage(const VImage& picture)
{
    const int bands = picture.bands();
    if (bands != 3 && bands != 4)
        return {};
    size_t length = 0;
    void* memory = picture.write_to_memory(&length);
    // The rows libvips writes have no padding, so the stride is given: three RGB pixels take 9
    // bytes, where QImage would otherwise assume rows aligned to 4 bytes, 12 here. The view only
    // borrows the memory, so the deep copy must come before g_free.
    const QImage view(static_cast<const uchar*>(memory), picture.width(), picture.height(),
                      qsizetype(picture.width()) * bands, bands == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QImage copy = view.copy();
    g_free(memory);
    return copy;
}

void logFailure(const QString& what, const std::exception& error)
{
    const QString reason = VipsImaging::errorText(error);
    HVLog([&] { return what + QStringLiteral(": ") + reason; });
}

} // namespace

std::optional<PictureReader> PictureReader::read(const QString& path, QString* failureReason)
{
    return read(path, 0, failureReason);
}

int PictureReader::documentPageCount(const QString& path)
{
    if (!VipsImaging::start())
        return 1;
    try {
        const VImage picture = VImage::new_from_file(path.toLocal8Bit().constData());
        const char* loader = nullptr;
        int pages = 1;
        // Matching the start of the loader's name takes in its variants, which carry a suffix.
        // Other formats can store a page count too, for frames, and so return before it is read.
        if (vips_image_get_string(picture.get_image(), "vips-loader", &loader) != 0 || !loader
            || std::string_view(loader).rfind("tiffload", 0) != 0)
            return 1;
        if (vips_image_get_typeof(picture.get_image(), VIPS_META_N_PAGES) == 0
            || vips_image_get_int(picture.get_image(), VIPS_META_N_PAGES, &pages) != 0)
            return 1;
        return std::max(1, pages);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Cannot read the pages of ") + path, error);
        return 1;
    }
}

std::optional<PictureReader> PictureReader::read(const QString& path, int page, QString* failureReason)
{
    if (!VipsImaging::start())
        return std::nullopt;
    try {
        // Page 0 sets no option, because loaders of single-picture formats have no page argument
        // and libvips refuses one it does not know.
        VImage picture = page == 0 ? VImage::new_from_file(path.toLocal8Bit().constData())
                                   : VImage::new_from_file(path.toLocal8Bit().constData(),
                                                           VImage::option()->set("page", page));
        const double horizontal = dotsPerInch(picture.xres());
        const double vertical = dotsPerInch(picture.yres());
        // Decoded here, so that a damaged file fails now and not later.
        picture = standardized(picture).copy_memory();
        return PictureReader(std::move(picture), horizontal, vertical);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Cannot read the picture ") + path, error);
        if (failureReason)
            *failureReason = VipsImaging::errorText(error);
        return std::nullopt;
    }
}

QSize PictureReader::pixelSize() const
{
    return QSize(m_picture.width(), m_picture.height());
}

QSizeF PictureReader::pointSize() const
{
    // 2480 pixels at 300 dpi give 595.2 points. Each axis uses its own resolution, so pixels that
    // are not square keep their proportions.
    return QSizeF(m_picture.width() * 72.0 / m_horizontalDPI, m_picture.height() * 72.0 / m_verticalDPI);
}

QImage PictureReader::image() const
{
    try {
        return qImage(m_picture);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Cannot take the pixels of a picture"), error);
        return {};
    }
}

QImage PictureReader::jpegReencoded(int quality) const
{
    try {
        VImage opaque = m_picture;
        // JPEG holds no opacity, and flatten would put black behind the picture if no background
        // were given.
        if (opaque.has_alpha())
            opaque = opaque.flatten(VImage::option()->set("background", std::vector<double>{255, 255, 255}));
        void* buffer = nullptr;
        size_t length = 0;
        opaque.write_to_buffer(".jpg", &buffer, &length, VImage::option()->set("Q", quality));
        const QByteArray jpeg(static_cast<const char*>(buffer), qsizetype(length));
        g_free(buffer);
        return QImage::fromData(jpeg, "JPEG");
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Cannot encode a picture as JPEG"), error);
        return {};
    }
}

std::optional<PictureReader> PictureReader::resized(const QSize& size) const
{
    try {
        // A side of 0 or less becomes one pixel. The resolution is scaled by the same factors,
        // which keeps pointSize: 2000 pixels at 200 dpi halved to 1000 are at 100 dpi and still
        // 720 points wide.
        const double horizontal = double(std::max(size.width(), 1)) / m_picture.width();
        const double vertical = double(std::max(size.height(), 1)) / m_picture.height();
        VImage scaled = m_picture.resize(horizontal, VImage::option()->set("vscale", vertical)).copy_memory();
        return PictureReader(std::move(scaled), m_horizontalDPI * horizontal, m_verticalDPI * vertical);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Cannot resize a picture"), error);
        return std::nullopt;
    }
}

QImage PictureReader::grayImage() const
{
    try {
        VImage opaque = m_picture;
        if (opaque.has_alpha())
            opaque = opaque.flatten(VImage::option()->set("background", std::vector<double>{255, 255, 255}));
        // The opacity has to be gone by now: it would stay as a second band and break the one byte
        // a pixel that the view below counts on.
        const VImage gray = opaque.colourspace(VIPS_INTERPRETATION_B_W).cast(VIPS_FORMAT_UCHAR);
        size_t length = 0;
        void* memory = gray.write_to_memory(&length);
        const QImage view(static_cast<const uchar*>(memory), gray.width(), gray.height(), qsizetype(gray.width()),
                          QImage::Format_Grayscale8);
        QImage copy = view.copy();
        g_free(memory);
        return copy;
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Cannot make a picture grey"), error);
        return {};
    }
}
