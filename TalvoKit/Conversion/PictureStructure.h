#pragma once

#include "TalvoKit/Conversion/StructureBytes.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Whether a written picture file is whole, read by its structure and never
// decoded: the lengths and offsets it gives for its parts all lie within
// it. A file cut short (a writer that ran out of room) gives lengths and
// offsets past its end. The bytes are the whole file's.
namespace PictureStructure {

// By the file's extension (lower case): AVIF, HEIC and HEIF, JPEG 2000 and
// JPEG XL in its container are ISO base media boxes that follow one another
// to the file's end (a JPEG 2000 codestream ends with its end marker); TIFF
// (also big-endian and BigTIFF) has its directories, their values and its
// strips or tiles within the file; BMP holds its file size and the rows
// its header gives; GIF's blocks lead to its trailer. None for the kinds
// read here by no structure (a bare JPEG XL codestream gives no lengths).
std::optional<bool> isWhole(const QString& extension, QByteArrayView bytes);
// The same of bytes read by offset from a file (their order is set here).
std::optional<bool> isWhole(const QString& extension, StructureBytes::Bytes& bytes);
// Whether isWhole() reads files of the extension (it may still find a JPEG
// XL file a bare codestream).
bool readsKind(const QString& extension);

// Each kind on its own.
bool isWholeBoxes(QByteArrayView bytes);
bool isWholeJPEG2000(QByteArrayView bytes);
bool isWholeJPEGXLContainer(QByteArrayView bytes);
bool isWholeTIFF(QByteArrayView bytes);
bool isWholeBMP(QByteArrayView bytes);
bool isWholeGIF(QByteArrayView bytes);

} // namespace PictureStructure
