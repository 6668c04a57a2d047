#pragma once

#include <QIODevice>
#include <QString>

#include <optional>

// Whether a picture file is large enough for the pixels its header claims,
// read from its header alone, before anything is decoded: a PNG or JPEG of a
// few bytes that claims 100000 × 100000 pixels holds no picture, and
// decoding it would only make that many grey pixels at great cost. The
// bounds hold for every whole file: a PNG's compressed pixels take at least
// 1/1032 of their bytes (deflate's best ratio), a JPEG's Huffman-coded data
// at least one bit for each 8 × 8 block (arithmetic-coded JPEGs, which can
// do better, are not judged). Every other kind passes.
namespace PictureDataCheck {

// What the header of a file claims.
struct Claim final
{
    qint64 width = 0;
    qint64 height = 0;
    // The fewest bytes a file needs to hold that many pixels.
    qint64 leastBytes = 0;
};

// The claim of the PNG or JPEG header the device starts with (a JPEG's
// segments are skipped up to its frame header); none for other kinds, a
// header that does not say, or a JPEG that is not Huffman coded.
std::optional<Claim> claimOf(QIODevice& device);

// The damage, in words that follow "is damaged: ", when the file at the path
// is smaller than its header's claim ("its header claims 100000 × 100000
// pixels, more than its 68 bytes can hold"); none when it is large enough,
// is of another kind or cannot be read.
std::optional<QString> shortfall(const QString& path);

} // namespace PictureDataCheck
