/*
 * Edits the EXIF block inside encoded bytes without decoding any pixels. The JPEG side steps from
 * marker to marker and the PNG side visits chunks through forEachPNGChunk(); both then splice a
 * result from the bytes before the block, the rebuilt block and the bytes after it. The tag
 * removal itself is left to ImageMetadata::exifWithoutOrientation(). Where there is nothing to
 * change, the input comes back as it is.
 */
#include "TalvoTools/ImageConversion/EncodedExif.h"

#include "TalvoTools/ImageConversion/ImageMetadata.h"

#include <QList>
#include <QtEndian>

#include <zlib.h>

#include <optional>
#include <utility>

namespace {

// Neither this nor bigEndian32() checks bounds: the caller must know that the bytes from the
// offset on exist.
quint16 bigEndian16(const QByteArray& data, qsizetype offset)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(data.constData() + offset));
}

quint32 bigEndian32(const QByteArray& data, qsizetype offset)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + offset));
}

template<typename Integer>
QByteArray bigEndianBytes(Integer value)
{
    QByteArray bytes(qsizetype(sizeof(Integer)), '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray jpegWithoutOrientation(const QByteArray& data)
{
    if (data.size() < 4 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8)
        return data;
    qsizetype offset = 2;
    // Four bytes are a marker and its length field, so the read at offset + 2 stays inside the
    // data.
    while (offset + 4 <= data.size() && uchar(data[offset]) == 0xFF) {
        const uchar marker = uchar(data[offset + 1]);
        // A marker may be preceded by 0xFF fill bytes. Stepping one byte makes the last of them
        // the start of the marker.
        if (marker == 0xFF) {
            ++offset;
            continue;
        }
        // Entropy-coded data or the end follow: no APP1 after them.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // These markers stand alone, with no length field; reading one would take the next marker
        // for a size.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            offset += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker. With length 10, the payload is
        // the 8 bytes from offset + 4, and the next marker is at offset + 12.
        const qsizetype length = bigEndian16(data, offset + 2);
        if (length < 2 || offset + 2 + length > data.size())
            break;
        const QByteArray payload = data.mid(offset + 4, length - 2);
        if (marker == 0xE1 && payload.startsWith(ImageMetadata::exifHeader())) {
            const QByteArray stripped = ImageMetadata::exifWithoutOrientation(payload);
            // The length field has 16 bits and includes itself, so a block that would not fit
            // leaves the file unchanged.
            if (stripped == payload || stripped.size() + 2 > 0xFFFF)
                return data;
            return data.left(offset + 2) + bigEndianBytes(quint16(stripped.size() + 2)) + stripped
                   + data.mid(offset + 2 + length);
        }
        offset += 2 + length;
    }
    return data;
}

const QByteArray& pngSignature()
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

// Calls the visitor with each chunk's offset, type and data length up to
// IEND (not included); false when a chunk runs past the end.
template<typename Visitor>
bool forEachPNGChunk(const QByteArray& data, Visitor visit)
{
    qsizetype offset = pngSignature().size();
    // Twelve bytes are the length, type and CRC fields of four bytes each. The length field counts
    // the data alone, so a chunk with 5 data bytes spans 17.
    while (offset + 12 <= data.size()) {
        const quint32 length = bigEndian32(data, offset);
        if (length > quint32(data.size() - offset - 12))
            return false;
        const QByteArray type = data.mid(offset + 4, 4);
        if (type == "IEND")
            return true;
        visit(offset, type, length);
        offset += 12 + length;
    }
    // The data ended without an IEND chunk, which also counts as not whole.
    return false;
}

QByteArray pngWithoutOrientation(const QByteArray& data)
{
    if (!data.startsWith(pngSignature()))
        return data;
    std::optional<qsizetype> exifOffset;
    forEachPNGChunk(data, [&](qsizetype offset, const QByteArray& type, quint32) {
        if (type == "eXIf" && !exifOffset)
            exifOffset = offset;
    });
    if (!exifOffset)
        return data;
    const qsizetype offset = *exifOffset;
    const quint32 length = bigEndian32(data, offset);
    const QByteArray payload = data.mid(offset + 8, length);
    const QByteArray& header = ImageMetadata::exifHeader();
    // A PNG stores the bare block, while exifWithoutOrientation() is given one with the header in
    // front. The header is added here and cut off again before the block is written.
    const QByteArray stripped = ImageMetadata::exifWithoutOrientation(header + payload);
    if (!stripped.startsWith(header) || stripped.mid(header.size()) == payload)
        return data;
    const QByteArray block = stripped.mid(header.size());
    const QByteArray typed = QByteArrayLiteral("eXIf") + block;
    // A PNG chunk's CRC covers the type and the data but not the length, hence the joined bytes.
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()));
    return data.left(offset) + bigEndianBytes(quint32(block.size())) + typed + bigEndianBytes(quint32(crc))
           + data.mid(offset + 12 + length);
}

QByteArray pngWithOneExifChunk(const QByteArray& data)
{
    if (!data.startsWith(pngSignature()))
        return data;
    QList<std::pair<qsizetype, qsizetype>> repeats; // offset and length of each chunk that goes
    bool seen = false;
    const bool whole = forEachPNGChunk(data, [&](qsizetype offset, const QByteArray& type, quint32 length) {
        if (type != "eXIf")
            return;
        if (seen)
            repeats.append({offset, 12 + qsizetype(length)});
        seen = true;
    });
    // Nothing is cut from a file whose chunks could not be followed to IEND.
    if (!whole || repeats.isEmpty())
        return data;
    QByteArray kept;
    kept.reserve(data.size());
    qsizetype from = 0;
    // Copies the stretches between the repeats. In 200 bytes with one repeat of 30 at offset 100,
    // bytes 0 to 99 are copied, from becomes 130, and the last append adds the other 70. The
    // repeats are in file order, which this needs.
    for (const auto& [offset, length] : std::as_const(repeats)) {
        kept.append(data.constData() + from, offset - from);
        from = offset + length;
    }
    kept.append(data.constData() + from, data.size() - from);
    return kept;
}

} // namespace

QByteArray EncodedExif::withOneExifBlock(const QByteArray& encoded, BitmapImageFileType fileType)
{
    return fileType == BitmapImageFileType::png ? pngWithOneExifChunk(encoded) : encoded;
}

QByteArray EncodedExif::withoutOrientation(const QByteArray& encoded, BitmapImageFileType fileType)
{
    switch (fileType) {
    case BitmapImageFileType::jpeg:
        return jpegWithoutOrientation(encoded);
    case BitmapImageFileType::png:
        return pngWithoutOrientation(encoded);
    default:
        return encoded;
    }
}
