#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFileType.h"

#include <QByteArray>

// The EXIF block inside encoded JPEG and PNG files.
namespace EncodedExif {

// The file's bytes with the Orientation tags removed from its EXIF block
// (a JPEG's APP1 "Exif" segment, a PNG's eXIf chunk with its CRC made
// anew); the bytes as they are for other types, for a file without such a
// block or without the tag, and for one whose structure does not read.
QByteArray withoutOrientation(const QByteArray& encoded, BitmapImageFileType fileType);

// A PNG's bytes with its first eXIf chunk alone: libvips may write the
// block a second time, after the image data, where the PNG format allows
// none. ExifTool refuses to write into such a file ("IFD0 pointer
// references previous IFD0 directory"), and a reader that takes the second
// copy would see a block the first no longer matches. The bytes as they
// are for other types, for a PNG with one eXIf chunk or none, and for one
// whose chunks do not read to their end.
QByteArray withOneExifBlock(const QByteArray& encoded, BitmapImageFileType fileType);

} // namespace EncodedExif
