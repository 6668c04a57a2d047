#include "TalvoKit/Arguments/Helper/PictureMemoryNeed.h"

#include "TalvoKit/Arguments/Helper/PictureSizeLimits.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace PictureMemoryNeed {

namespace {

// The helper, its libraries and a streamed picture.
constexpr qint64 helperBytes = qint64(80) << 20;
// Bytes a decoded pixel takes in the helper and its savers, beside its
// samples.
constexpr qint64 helperBytesPerPixel = 15;

// The bytes a pixel an encoder takes beside the helper, at a size of the
// picture it is handed: for pictures of one colour (or nearly so: files of
// at most flatFileBytesPerPixel) and for all others (the larger of noise
// and photo-like pictures), from files of otherFileBytesPerPixel on, and in
// between in proportion. cjxl takes the most for one colour, the others
// for noise.
struct EncoderRate final
{
    qint64 megapixels;
    double flat;
    double other;
};
constexpr double flatFileBytesPerPixel = 0.02;
constexpr double otherFileBytesPerPixel = 0.2;

// Measured with bench/images/memory-table.sh (the helper's largest resident
// size, and its encoder's beside the helper's until the encoder ended), on
// pictures made at the time: one colour (PNG, 0.0004 bytes a pixel), noise
// in each band (PNG) and photo-like (a smooth gradient above, a grainy
// textured ground below; JPEG, 0.56 bytes a pixel), of 12, 24 and 45
// megapixels. The rates are the peaks less the helper's share and an outside
// encoder's own bytes as counted below, per pixel, a tenth above. cjxl is
// Debian's 0.7 at effort 7, whose rate grows past 24 megapixels: at the
// helper's largest, 20000 x 20000 of one colour made 10565 x 10565, cjxl
// alone peaked at 21.2 GB (190 bytes a pixel), the rate of one colour
// there; for others it is taken to grow in proportion from 45 megapixels
// on.
// libaom is FFmpeg's (AVIF without alpha or a profile; with them libheif's
// AV1 encoder, in the helper, taken alike), measured at 12 megapixels and
// taken a fifth higher at 24; libheif's HEVC encoder (HEIC) in the helper.
// HEIC and AVIF are written at 24 megapixels at most.
//   megapixels  kind    JPEG XL   AVIF    HEIC  (peak in MB)
//   12          one      1709      518     461
//   12          noise     915      868     645
//   12          photo    1356      723     518
//   24          one      3342        -     754
//   24          noise    1683        -    1128
//   24          photo    2548        -     868
//   45          one      6351
//   45          noise    3100
//   45          photo    5025
constexpr EncoderRate cjxlRates[] = {{12, 123, 97}, {24, 127, 94}, {45, 132, 100}, {112, 195, 150}};
constexpr EncoderRate libaomRates[] = {{12, 20, 52}, {24, 24, 63}};
constexpr EncoderRate libheifRates[] = {{12, 15, 32}, {24, 11, 28}};

// What an outside encoder's process takes whatever the picture.
constexpr qint64 encoderBytes = qint64(64) << 20;

// The rate of the table for a picture of the pixels whose file takes the
// bytes a pixel (none: not known): along the sizes in proportion, the
// first below them, the last above.
template<size_t count>
double rate(const EncoderRate (&table)[count], qint64 pixels, std::optional<double> filePerPixel)
{
    const double megapixels = double(pixels) / 1e6;
    const auto at = [&](double EncoderRate::*column) {
        if (megapixels <= double(table[0].megapixels))
            return table[0].*column;
        for (size_t index = 1; index < count; ++index) {
            const EncoderRate& below = table[index - 1];
            const EncoderRate& above = table[index];
            if (megapixels <= double(above.megapixels)) {
                const double share = (megapixels - double(below.megapixels)) / double(above.megapixels - below.megapixels);
                return below.*column + share * (above.*column - below.*column);
            }
        }
        return table[count - 1].*column;
    };
    // A file of no known size counts as the costlier of the two.
    const double flat = at(&EncoderRate::flat);
    const double other = at(&EncoderRate::other);
    if (!filePerPixel)
        return std::max(flat, other);
    const double share = std::clamp(
        (*filePerPixel - flatFileBytesPerPixel) / (otherFileBytesPerPixel - flatFileBytesPerPixel), 0.0, 1.0);
    return flat + share * (other - flat);
}

qint64 pixels(const QSize& size)
{
    return qint64(std::max(size.width(), 1)) * std::max(size.height(), 1);
}

qint64 sampleBytes(const Samples& samples)
{
    return qint64(std::max(samples.bands, 1)) * std::max(samples.bytesPerSample, 1);
}

} // namespace

QSize decodedSize(const Samples& samples)
{
    return PictureSizeLimits::withinBudget(samples.width, samples.height, samples.bands, samples.bytesPerSample);
}

QSize encodedSize(const Samples& samples, const Resolution& scaled, BitmapImageFileType type)
{
    const QSize decoded = decodedSize(samples);
    // A resize is made no larger than the budget either.
    QSize size = scaled == Resolution(decoded.width(), decoded.height())
                     ? decoded
                     : PictureSizeLimits::withinBudget(std::max<qint64>(scaled.width(), 1),
                                                       std::max<qint64>(scaled.height(), 1), samples.bands,
                                                       samples.bytesPerSample);
    if (type == BitmapImageFileType::heic || type == BitmapImageFileType::avif)
        size = PictureSizeLimits::heifFitted(size.width(), size.height());
    return size;
}

qint64 bytes(const Samples& samples, const Resolution& scaled, BitmapImageFileType type)
{
    const qint64 decoded = pixels(decodedSize(samples));
    const qint64 encoded = pixels(encodedSize(samples, scaled, type));
    // The helper holds the decoded picture and what it makes of it.
    const qint64 helper = helperBytes + std::max(decoded, encoded) * (helperBytesPerPixel + sampleBytes(samples));
    // The file's bytes a pixel of the source tell how flat it is.
    std::optional<double> filePerPixel;
    if (samples.fileBytes > 0)
        filePerPixel = double(samples.fileBytes)
                       / (double(std::max<qint64>(samples.width, 1)) * double(std::max<qint64>(samples.height, 1)));
    const auto encoder = [&](const auto& table) {
        return qint64(std::ceil(double(encoded) * rate(table, encoded, filePerPixel)));
    };
    switch (type) {
    case BitmapImageFileType::jpegXL:
        return helper + encoderBytes + encoder(cjxlRates);
    case BitmapImageFileType::avif:
        return helper + encoderBytes + encoder(libaomRates);
    case BitmapImageFileType::heic:
        return helper + encoder(libheifRates);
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

qint64 bytes(const Samples& samples, BitmapImageFileType type)
{
    const QSize decoded = decodedSize(samples);
    return bytes(samples, Resolution(decoded.width(), decoded.height()), type);
}

std::optional<Samples> samplesOfFile(const QString& path)
{
    QImageReader reader(path);
    // Only the header is read: no pixels, so no allocation limit applies.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    Samples samples{size.width(), size.height(), 3, 1, QFileInfo(path).size()};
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
