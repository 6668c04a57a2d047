#include "TalvoKit/Arguments/Helper/PictureMemoryNeed.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace PictureMemoryNeed {

namespace {

// The helper, its libraries and a streamed picture.
constexpr qint64 helperBytes = qint64(80) << 20;
// Bytes a decoded pixel takes in the helper and its savers, beside its
// samples.
constexpr qint64 helperBytesPerPixel = 15;
constexpr qint64 cjxlBytesPerPixel = 130;
constexpr qint64 libaomBytesPerPixel = 50;
constexpr qint64 libheifBytesPerPixel = 26;

} // namespace

qint64 bytes(const Samples& samples, BitmapImageFileType type)
{
    const qint64 pixels = std::max<qint64>(samples.width, 1) * std::max<qint64>(samples.height, 1);
    const qint64 sampleBytes = qint64(std::max(samples.bands, 1)) * std::max(samples.bytesPerSample, 1);
    // A picture whose samples pass the helper's budget is decoded smaller.
    const qint64 decoded = std::min(pixels, std::max<qint64>(decodedSampleBytes / sampleBytes, 1));
    const qint64 helper = helperBytes + decoded * (helperBytesPerPixel + sampleBytes);
    switch (type) {
    case BitmapImageFileType::jpegXL:
        return helper + decoded * cjxlBytesPerPixel;
    case BitmapImageFileType::avif:
        return helper + std::min(decoded, heifPixels) * libaomBytesPerPixel;
    case BitmapImageFileType::heic:
        return helper + std::min(decoded, heifPixels) * libheifBytesPerPixel;
    case BitmapImageFileType::bmp:
    case BitmapImageFileType::gif:
    case BitmapImageFileType::jpeg:
    case BitmapImageFileType::jpeg2000:
    case BitmapImageFileType::png:
    case BitmapImageFileType::tiff:
    case BitmapImageFileType::webP:
        break;
    }
    return helper;
}

std::optional<Samples> samplesOfFile(const QString& path)
{
    QImageReader reader(path);
    // Only the header is read: no pixels, so no allocation limit applies.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    Samples samples{size.width(), size.height(), 3, 1};
    switch (reader.imageFormat()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        samples.bands = 1;
        break;
    case QImage::Format_Grayscale16:
        samples.bands = 1;
        samples.bytesPerSample = 2;
        break;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        samples.bands = 4;
        break;
    case QImage::Format_RGBX64:
        samples.bytesPerSample = 2;
        break;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        samples.bands = 4;
        samples.bytesPerSample = 2;
        break;
    default:
        break;
    }
    return samples;
}

} // namespace PictureMemoryNeed
