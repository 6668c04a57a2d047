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

} // namespace EncodedExif
