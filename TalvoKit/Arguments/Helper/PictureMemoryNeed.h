#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFileType.h"

#include <QString>

#include <optional>

// How much memory one still-image conversion of the helper takes at its
// peak, the helper and the encoder it starts together, from the picture's
// size and samples and the output's encoder. The factors were measured on
// pictures of 12 and 24 megapixels, of noise and of one colour (RGB and
// grey), with the largest kept (GNU time's largest resident size, of the
// encoders on their own and of the helper's runs):
// - cjxl (JPEG XL), Debian's 0.7, at effort 7 and 3 alike: 51 bytes a pixel
//   for noise, 127-130 for one colour, grey as RGB;
// - FFmpeg's libaom (AVIF without alpha or profile): 30-50 bytes a pixel,
//   libheif's AV1 and HEVC encoders (AVIF with alpha or a profile, HEIC)
//   20-26, the helper's HEIC and AVIF runs 0.45-0.57 GB at 12 megapixels;
// - libvips' savers (JPEG, PNG, TIFF, JPEG 2000, GIF), BMP through QImage
//   and cwebp: the helper's runs 80-255 MB at 12 megapixels, its own 80 MB
//   and at most 15 bytes a pixel beside the decoded samples.
// The helper decodes at most decodedSampleBytes of samples (a larger
// picture is scaled down while it is read), and writes HEIC and AVIF at
// most heifPixels: the need stops growing there.
namespace PictureMemoryNeed {

// The most bytes the samples of one decoded picture take in the helper.
constexpr qint64 decodedSampleBytes = qint64(320) << 20;
// The most pixels a HEIC or AVIF output has.
constexpr qint64 heifPixels = qint64(24) << 20;

// The samples of a picture, as the helper decodes it.
struct Samples final
{
    qint64 width = 0;
    qint64 height = 0;
    int bands = 3;
    int bytesPerSample = 1;
};

// The bytes a conversion of a picture of the samples to the type needs.
qint64 bytes(const Samples& samples, BitmapImageFileType type);
// The samples of the picture file as its header gives them (Qt's image
// reader: the size and whether it has alpha, grey or 16-bit samples); none
// where no reader knows the file's kind or its size.
std::optional<Samples> samplesOfFile(const QString& path);

} // namespace PictureMemoryNeed
