#include "HVCoreUI/Images/ImageEncoding.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <vips/vips.h>

#include <algorithm>
#include <mutex>

namespace HV::Image {

namespace {

std::optional<QByteArray> writtenByQt(const QImage& image, const char* format, const RepresentationProperties& properties)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (properties.compressionFactor)
        writer.setQuality(std::clamp(*properties.compressionFactor, 0, 100));
    if (properties.progressive)
        writer.setProgressiveScanWrite(*properties.progressive);
    if (properties.tiffCompression)
        writer.setCompression(*properties.tiffCompression == TIFFCompression::lzw ? 1 : 0);
    // JPEG carries no opacity: what is transparent becomes black, as for any
    // premultiplied image without its alpha.
    const bool keepsAlpha = qstrcmp(format, "jpeg") != 0;
    const QImage written = keepsAlpha ? image : image.convertToFormat(QImage::Format_RGB32);
    if (!writer.write(written)) {
        HVLog([&] {
            return QStringLiteral("Cannot encode an image as ") + QString::fromLatin1(format) + QStringLiteral(": ")
                   + writer.errorString();
        });
        return std::nullopt;
    }
    return data;
}

bool startVips()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = VIPS_INIT("HVCoreUI") == 0; });
    return started;
}

QString takeVipsError()
{
    const QString text = QString::fromUtf8(vips_error_buffer()).trimmed();
    vips_error_clear();
    return text;
}

// The image as 8-bit RGBA for libvips, saved by `save` into a buffer.
template<typename Save>
std::optional<QByteArray> writtenByVips(const QImage& image, const char* formatName, Save save)
{
    if (image.isNull())
        return std::nullopt;
    if (!startVips()) {
        HVLog([&] { return QStringLiteral("libvips did not start: ") + takeVipsError(); });
        return std::nullopt;
    }
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    // Rows of four-byte pixels have no padding, so the bits are one block.
    VipsImage* wrapped = vips_image_new_from_memory(pixels.constBits(), size_t(pixels.sizeInBytes()), pixels.width(),
                                                    pixels.height(), 4, VIPS_FORMAT_UCHAR);
    VipsImage* tagged = nullptr;
    void* buffer = nullptr;
    size_t length = 0;
    bool saved = false;
    if (wrapped != nullptr && vips_copy(wrapped, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0)
        saved = save(tagged, &buffer, &length) == 0;
    std::optional<QByteArray> data;
    if (saved && buffer != nullptr)
        data = QByteArray(static_cast<const char*>(buffer), qsizetype(length));
    else
        HVLog([&] { return QStringLiteral("Cannot encode an image as ") + QString::fromLatin1(formatName) + QStringLiteral(": ") + takeVipsError(); });
    g_free(buffer);
    if (tagged != nullptr)
        g_object_unref(tagged);
    if (wrapped != nullptr)
        g_object_unref(wrapped);
    return data;
}

} // namespace

std::optional<QByteArray> representation(const QImage& image, FileType fileType, const RepresentationProperties& properties)
{
    switch (fileType) {
    case FileType::tiff:
        return writtenByQt(image, "tiff", properties);
    case FileType::bmp:
        return writtenByQt(image, "bmp", properties);
    case FileType::jpeg:
        return writtenByQt(image, "jpeg", properties);
    case FileType::png:
        if (properties.interlaced.value_or(false)) {
            return writtenByVips(image, "PNG", [](VipsImage* pixels, void** buffer, size_t* length) {
                return vips_pngsave_buffer(pixels, buffer, length, "interlace", TRUE, nullptr);
            });
        }
        return writtenByQt(image, "png", properties);
    case FileType::gif: {
        const double dither = properties.ditherTransparency.value_or(true) ? 1.0 : 0.0;
        return writtenByVips(image, "GIF", [dither](VipsImage* pixels, void** buffer, size_t* length) {
            return vips_gifsave_buffer(pixels, buffer, length, "dither", dither, nullptr);
        });
    }
    case FileType::jpeg2000:
        // libvips writes a bare codestream into memory and a JP2 file (the
        // boxes that carry the colour space and the alpha channel) only to
        // a file named ".jp2": it goes through a private temporary file.
        return writtenByVips(image, "JPEG 2000", [](VipsImage* pixels, void** buffer, size_t* length) {
            const QString path = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("jp2")).toLocalFile();
            const int status = vips_jp2ksave(pixels, QFile::encodeName(path).constData(), nullptr);
            QFile file(path);
            if (status == 0 && file.open(QIODevice::ReadOnly)) {
                const QByteArray data = file.readAll();
                *length = size_t(data.size());
                *buffer = g_memdup2(data.constData(), data.size());
            }
            file.remove();
            return status == 0 && *buffer != nullptr ? 0 : -1;
        });
    }
    return std::nullopt;
}

std::optional<QByteArray> bmpRepresentation(const QImage& image)
{
    return representation(image, FileType::bmp);
}

std::optional<QByteArray> gifRepresentation(const QImage& image)
{
    return representation(image, FileType::gif);
}

std::optional<QByteArray> gifRepresentation(const QImage& image, bool ditheredTransparency)
{
    RepresentationProperties properties;
    properties.ditherTransparency = ditheredTransparency;
    return representation(image, FileType::gif, properties);
}

std::optional<QByteArray> jpegRepresentation(const QImage& image)
{
    return representation(image, FileType::jpeg);
}

std::optional<QByteArray> jpegRepresentation(const QImage& image, int compressionFactor, bool progressive)
{
    RepresentationProperties properties;
    properties.compressionFactor = compressionFactor;
    properties.progressive = progressive;
    return representation(image, FileType::jpeg, properties);
}

std::optional<QByteArray> pngRepresentation(const QImage& image)
{
    return representation(image, FileType::png);
}

std::optional<QByteArray> pngRepresentation(const QImage& image, bool interlaced)
{
    RepresentationProperties properties;
    properties.interlaced = interlaced;
    return representation(image, FileType::png, properties);
}

std::optional<QByteArray> tiffRepresentation(const QImage& image, TIFFCompression compression)
{
    RepresentationProperties properties;
    properties.tiffCompression = compression;
    return representation(image, FileType::tiff, properties);
}

std::optional<QByteArray> jpeg2000Representation(const QImage& image)
{
    return representation(image, FileType::jpeg2000);
}

} // namespace HV::Image
