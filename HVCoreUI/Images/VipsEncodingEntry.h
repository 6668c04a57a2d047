#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The entry of the library that writes GIF, JPEG 2000 and interlaced PNG
// data with libvips (Images/VipsEncoding). The encoders load it on first use
// (DeferredLibrary), so that a program that never writes those formats
// starts without libvips and the libraries it brings.
namespace HV::Image::VipsEncodingEntry {

enum class Format { interlacedPNG, gif, jpeg2000 };

struct Request final
{
    Format format = Format::gif;
    // GIF: dithering of colours and edges, 0 (flat) to 1.
    double dither = 1.0;
    // JPEG 2000: libvips writes a JP2 file (the boxes that carry the colour
    // space and the alpha channel) only to a file named ".jp2", so the data
    // goes through this private file, removed before the call returns.
    QString temporaryPath;
};

// Encodes an 8-bit RGBA image (QImage::Format_RGBA8888) into `data`; false,
// with libvips' text in `error`, when libvips cannot start or the encoder
// fails.
using Function = bool (*)(const QImage& image, const Request& request, QByteArray* data, QString* error);

inline constexpr const char* symbol = "hvcoreui_vips_encode";

} // namespace HV::Image::VipsEncodingEntry
