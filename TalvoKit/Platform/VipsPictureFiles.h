#pragma once

#include <QString>

// Picture files the builders write with libvips: the colour plane of a
// colour replacement and the PNG stand-in of a HEIC or HEIF picture. They are
// written by the kit's imaging library (Imaging/), which the kit loads on the
// first call, so that a run that writes none starts without libvips.
namespace VipsPictureFiles {

enum class Outcome { written, unreadable, writeFailed };

// An RGBA PNG of the size filled with the colour (channels 0 to 255).
// `error` receives libvips' text of a failure.
Outcome writeSolidColor(int width, int height, int red, int green, int blue, int alpha, const QString& path,
                        QString* error = nullptr);

// The picture at `source` (any format libvips reads, HEIC through libheif)
// as a PNG of its own size: unreadable when it cannot be decoded,
// writeFailed when the PNG cannot be written.
Outcome convertToPNG(const QString& source, const QString& path, QString* error = nullptr);

// The imaging library's entries behind the two, exported with C linkage.
namespace Entries {
using WriteSolidColor = Outcome (*)(int width, int height, int red, int green, int blue, int alpha,
                                    const QString& path, QString* error);
using ConvertToPNG = Outcome (*)(const QString& source, const QString& path, QString* error);
inline constexpr const char* writeSolidColor = "talvokit_write_solid_color";
inline constexpr const char* convertToPNG = "talvokit_convert_to_png";
} // namespace Entries

} // namespace VipsPictureFiles
