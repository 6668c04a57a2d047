#pragma once

#include <QByteArrayView>

#include <optional>

// Whether a bare JPEG XL codestream (its signature FF 0A, no boxes around
// it) is whole. Such a codestream holds no length of its own that a reader
// could hold against the file's: its frames' tables of contents are packed
// in bits behind headers of variable size, and libjxl, which reads them,
// checks the last frame's parts only while it decodes them. So the
// codestream is decoded by libjxl, its pixels dropped row by row as they
// come (a 4000 × 3000 picture takes under half a second on one core):
// it is whole when every frame decodes to its end. libjxl is loaded on the
// first call (DeferredLibrary), so that a run that checks no such file
// starts without it. Any thread; a decode holds the whole frame (about 15
// bytes a pixel), so calls decode one at a time, the others waiting.
namespace JPEGXLCodestream {

// None when libjxl cannot be loaded.
std::optional<bool> isWhole(QByteArrayView bytes);

} // namespace JPEGXLCodestream
