#pragma once

#include <vips/vips8>

#include <QString>

#include <optional>

// The kit's use of libvips: starting it, and the working space in which the
// image filters compute.
//
// The working space: 32-bit floating-point samples, red, green and blue in
// the sRGB encoding with 0 for black and 1 for full intensity, and a fourth
// band of opacity (0 to 1, not premultiplied) when the picture has one.
// Values may leave 0 to 1 between filters; the rendered picture clamps them.
namespace VipsImaging {

// Starts libvips once for the process; later calls do nothing. False (and
// logged once) when libvips cannot start. Any thread.
bool start();

// The picture in the working space; none when it has no pixels, its pixels
// fail to decode or its colours cannot be read as RGB (a libvips error). The
// picture is decoded into memory here, once.
std::optional<vips::VImage> workingImage(const vips::VImage& picture);

// A working-space image rendered into memory in the sample format of the
// picture it came from: 8-bit sRGB for 8-bit pictures, 16-bit RGB for 16-bit
// ones, floating-point sRGB (0 to 255) for floating-point ones; with an
// opacity band when it has one, the picture's resolution, every sample
// clamped and a sample that is not a number made 0. None when rendering fails
// (a libvips error).
std::optional<vips::VImage> rendered(const vips::VImage& working, const vips::VImage& picture);

// Every sample between low and high.
vips::VImage clamped(const vips::VImage& image, double low, double high);

// The text of a caught libvips error (or other exception), for log lines;
// clears libvips' error buffer.
QString errorText(const std::exception& error);

} // namespace VipsImaging
