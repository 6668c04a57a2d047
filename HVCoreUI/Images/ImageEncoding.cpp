/*
 * Turns an image into the bytes of an image file in one of six formats. The public functions all
 * end in representation, the short ones after packing any options into a RepresentationProperties,
 * and its switch hands the work to one of two writers. writtenByQt encodes into memory with
 * QImageWriter; writtenByVips calls a function looked up in a separately loaded library. Both
 * refuse a null image first, and on failure log the reason and return no data, so callers have to
 * test the optional.
 */
#include "HVCoreUI/Images/ImageEncoding.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DeferredLibrary.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCoreUI/Images/VipsEncodingEntry.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <algorithm>

namespace HV::Image {

namespace {

std::optional<QByteArray> writtenByQt(const QImage& image, const char* format, const RepresentationProperties& properties)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    // The buffer writes straight into data, which therefore has to be declared first and outlive
    // it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Options that are absent are not passed on, so the writer's defaults hold. A quality off the
    // scale goes to its nearest end: 140 becomes 100, -5 becomes 0.
    if (properties.compressionFactor)
        writer.setQuality(std::clamp(*properties.compressionFactor, 0, 100));
    if (properties.progressive)
        writer.setProgressiveScanWrite(*properties.progressive);
    // Qt's TIFF writer takes its compression as a number: 0 for none, 1 for LZW.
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

DeferredLibrary& vipsEncodingLibrary()
{
    // One library object serves the whole process, built on the first call and reused by later
    // encodings.
    static DeferredLibrary library(QStringLiteral(HVCOREUI_VIPS_ENCODING_LIBRARY),
                                   reinterpret_cast<const void*>(&representation));
    return library;
}

VipsEncodingEntry::Request vipsRequest(VipsEncodingEntry::Format format)
{
    VipsEncodingEntry::Request request;
    request.format = format;
    return request;
}

// The image as 8-bit RGBA, encoded by the libvips library.
std::optional<QByteArray> writtenByVips(const QImage& image, const char* formatName,
                                        const VipsEncodingEntry::Request& request)
{
    if (image.isNull())
        return std::nullopt;
    const auto encode = deferredFunction<VipsEncodingEntry::Function>(vipsEncodingLibrary(), VipsEncodingEntry::symbol);
    QByteArray data;
    // Reported when the function was not found: encode is null, the call is skipped and this text
    // stays. When the call itself fails, the entry puts its own text here.
    QString error = QStringLiteral("libvips is not available");
    // The entry reads the pixels as one block of four-byte RGBA, so the image is converted first.
    if (encode == nullptr || !encode(image.convertToFormat(QImage::Format_RGBA8888), request, &data, &error)) {
        HVLog([&] {
            return QStringLiteral("Cannot encode an image as ") + QString::fromLatin1(formatName) + QStringLiteral(": ")
                   + error;
        });
        return std::nullopt;
    }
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
        // Qt's writer handles plain PNG; libvips comes in when interlacing is asked for, and an
        // absent value counts as false.
        if (properties.interlaced.value_or(false)) {
            return writtenByVips(image, "PNG", vipsRequest(VipsEncodingEntry::Format::interlacedPNG));
        }
        return writtenByQt(image, "png", properties);
    case FileType::gif: {
        VipsEncodingEntry::Request request = vipsRequest(VipsEncodingEntry::Format::gif);
        // Absent counts as true, so a GIF asked for without properties is dithered in full (1.0);
        // false gives 0.0.
        request.dither = properties.ditherTransparency.value_or(true) ? 1.0 : 0.0;
        return writtenByVips(image, "GIF", request);
    }
    case FileType::jpeg2000: {
        VipsEncodingEntry::Request request = vipsRequest(VipsEncodingEntry::Format::jpeg2000);
        // The entry has libvips write this file, reads it back and removes it, so a path is taken
        // for each call.
        request.temporaryPath = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("jp2")).toLocalFile();
        return writtenByVips(image, "JPEG 2000", request);
    }
    }
    // Reached for a value outside the enumeration, which has no encoder.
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
