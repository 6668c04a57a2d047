#pragma once

#include "TalvoKit/Values/KitEnum.h"

// The still-image file types the conversion helper writes; the raw value is
// the position.
enum class BitmapImageFileType { avif = 0, bmp = 1, gif = 2, heic = 3, jpeg = 4, jpeg2000 = 5, jpegXL = 6, png = 7, tiff = 8, webP = 9 };

TALVO_KIT_ENUM(BitmapImageFileType, int, {avif, 0, "AVIF"}, {bmp, 1, "BMP"}, {gif, 2, "GIF"}, {heic, 3, "HEIC"},
               {jpeg, 4, "JPEG"}, {jpeg2000, 5, "JPEG 2000"}, {jpegXL, 6, "JPEG XL"}, {png, 7, "PNG"},
               {tiff, 8, "TIFF"}, {webP, 9, "WebP"});

// Whether the type is one of the six that the common bitmap writer writes
// (BMP, GIF, JPEG, JPEG 2000, PNG, TIFF); the helper writes the other four
// by other means.
constexpr bool supportsCocoaFileFormat(BitmapImageFileType type)
{
    using enum BitmapImageFileType;
    return type != avif && type != heic && type != jpegXL && type != webP;
}

// Whether a file-size limit can be reached by stronger compression (HEIC,
// JPEG, JPEG 2000) rather than by smaller dimensions.
constexpr bool supportsFileSizeRestrictionByCompression(BitmapImageFileType type)
{
    using enum BitmapImageFileType;
    return type == heic || type == jpeg || type == jpeg2000;
}
