#pragma once

#include <QString>

#include <vips/vips.h>

// The entry of the library that develops camera RAW files with LibRaw
// (RAWDevelopment/), which the image converter's Picture loads on the first
// RAW file that libvips does not read (HelperLibrary).
namespace RAWDevelopmentEntry {

struct Functions final
{
    // LibRaw's development of the file: 16-bit RGB samples in the camera's
    // white balance, sRGB primaries (8 bits or one band where LibRaw gives
    // those), as a libvips image in memory, its interpretation not yet set,
    // whose reference the caller owns; null when LibRaw cannot read or
    // develop it, or libvips cannot hold it.
    VipsImage* (*develop)(const QString& path);
};

inline constexpr const char* symbol = "talvotools_raw_development";

} // namespace RAWDevelopmentEntry
