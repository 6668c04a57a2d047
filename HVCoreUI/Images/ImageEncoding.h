#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Encoded forms of an image. BMP, JPEG, PNG and TIFF are written by Qt's
// image writers (TIFF through qt6-image-formats-plugins), GIF, JPEG 2000
// and interlaced PNG by libvips. Each gives none when the image is null or
// the encoder fails (logged).
namespace HV::Image {

// The file types, with their raw values.
enum class FileType { tiff = 0, bmp = 1, gif = 2, jpeg = 3, png = 4, jpeg2000 = 5 };

enum class TIFFCompression { none, lzw };

// What an encoder may be asked for; each applies to its own file type only.
struct RepresentationProperties final
{
    // JPEG quality, 0 (smallest) to 100 (best); the writer's default when
    // absent.
    std::optional<int> compressionFactor;
    std::optional<bool> progressive;
    std::optional<bool> interlaced;
    std::optional<bool> ditherTransparency;
    std::optional<TIFFCompression> tiffCompression;
};

std::optional<QByteArray> representation(const QImage& image, FileType fileType,
                                         const RepresentationProperties& properties = {});

std::optional<QByteArray> bmpRepresentation(const QImage& image);
std::optional<QByteArray> gifRepresentation(const QImage& image);
// With dithering of colours and edges (true) or flat colours (false).
std::optional<QByteArray> gifRepresentation(const QImage& image, bool ditheredTransparency);
std::optional<QByteArray> jpegRepresentation(const QImage& image);
std::optional<QByteArray> jpegRepresentation(const QImage& image, int compressionFactor, bool progressive);
std::optional<QByteArray> pngRepresentation(const QImage& image);
std::optional<QByteArray> pngRepresentation(const QImage& image, bool interlaced);
std::optional<QByteArray> tiffRepresentation(const QImage& image, TIFFCompression compression);
// JPEG 2000 data (a JP2 file).
std::optional<QByteArray> jpeg2000Representation(const QImage& image);

} // namespace HV::Image
