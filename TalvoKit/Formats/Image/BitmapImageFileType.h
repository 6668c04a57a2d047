#pragma once

#include "TalvoKit/Values/KitEnum.h"

// The still-image file types the conversion helper writes; the raw value is
// the position.
enum class BitmapImageFileType { avif = 0, bmp = 1, gif = 2, heic = 3, jpeg = 4, jpeg2000 = 5, jpegXL = 6, png = 7, tiff = 8, webP = 9 };

TALVO_KIT_ENUM(BitmapImageFileType, int, {avif, 0, "AVIF"}, {bmp, 1, "BMP"}, {gif, 2, "GIF"}, {heic, 3, "HEIC"},
               {jpeg, 4, "JPEG"}, {jpeg2000, 5, "JPEG 2000"}, {jpegXL, 6, "JPEG XL"}, {png, 7, "PNG"},
               {tiff, 8, "TIFF"}, {webP, 9, "WebP"});
