/*
 * Judges whether a picture file was written out in full by checking that the parts its structure
 * names lie inside the bytes. isWhole() picks a check by extension, and the public functions that
 * take a view wrap it in a Bytes and call the check of the same name in the unnamed namespace. The
 * box-based checks share topLevelBoxes() and read in the byte order the Bytes already has. TIFF,
 * BMP and GIF set that order themselves, which is why they take a Bytes they may change.
 */
#include "TalvoKit/Conversion/PictureStructure.h"
#include "TalvoKit/Conversion/StructureBytes.h"

#include <QSet>

#include <vector>

namespace PictureStructure {

namespace {

// The most TIFF directories followed: a chain that loops or runs on past
// this is no whole file.
constexpr int tiffDirectoryLimit = 65536;

using StructureBytes::Box;
using StructureBytes::Bytes;
using StructureBytes::fourCC;

// The top-level boxes, each within the file and the last ending at its
// end; none when a box's length runs past it.
std::optional<std::vector<Box>> topLevelBoxes(const Bytes& bytes)
{
    std::vector<Box> boxes;
    qint64 at = 0;
    while (at < bytes.size()) {
        const std::optional<quint64> length = bytes.u32(at);
        const std::optional<quint64> type = bytes.u32(at + 4);
        if (!length || !type)
            return std::nullopt;
        // The length counts the box's own header, 8 bytes here, so a box without payload gives 8.
        Box box{quint32(*type), at, 8, qint64(*length)};
        if (*length == 1) {
            // A 64-bit length follows the type.
            const std::optional<quint64> large = bytes.u64(at + 8);
            // A larger value would turn negative in the cast to qint64 below.
            if (!large || *large > quint64(INT64_MAX))
                return std::nullopt;
            box.header = 16;
            box.size = qint64(*large);
        } else if (*length == 0) {
            // The last box, to the end of the file.
            box.size = bytes.size() - at;
        }
        // Refusing a size below the header also makes each turn advance by at least 8 bytes, so
        // the loop ends. A box at 0 with length 20 puts the next one at 20.
        if (box.size < box.header || !bytes.holds(at, box.size))
            return std::nullopt;
        boxes.push_back(box);
        at += box.size;
    }
    // Only an empty file gets here without a box. Callers rely on this when they use front()
    // unchecked.
    if (boxes.empty())
        return std::nullopt;
    return boxes;
}

// Gives a pointer into the vector, valid only while the caller keeps that vector, or null when no
// box has the type.
const Box* firstBox(const std::vector<Box>& boxes, quint32 type)
{
    for (const Box& box : boxes) {
        if (box.type == type)
            return &box;
    }
    return nullptr;
}

// A JPEG 2000 codestream: its start and size markers, then its end marker.
bool isWholeCodestream(const Bytes& bytes, qint64 at, qint64 length)
{
    return length >= 4 && bytes.u32(at) == 0xFF4FFF51u && bytes.u16(at + length - 2) == 0xFFD9u;
}

// Reads one element of a strip or tile array that starts at `at`: with type 3 (2 bytes), `at` 100
// and index 5, the value is read at 110. Types other than 3, 4 and 16 give none, which makes the
// directory count as not whole.
std::optional<qint64> tiffValue(const Bytes& bytes, quint64 type, qint64 at, quint64 index)
{
    const int length = type == 3 ? 2 : type == 4 ? 4 : type == 16 ? 8 : 0;
    // The bound on the index keeps the product below within 64 bits.
    if (length == 0 || index > quint64(bytes.size()))
        return std::nullopt;
    const std::optional<quint64> value = bytes.number(at + qint64(index) * length, length);
    if (!value || *value > quint64(INT64_MAX))
        return std::nullopt;
    return qint64(*value);
}

// Bytes per value of a TIFF field type; 0 marks a type not known here, whose entries the directory
// walk passes over.
int tiffTypeSize(quint64 type)
{
    switch (type) {
    case 1: case 2: case 6: case 7:
        return 1;
    case 3: case 8:
        return 2;
    case 4: case 9: case 11: case 13:
        return 4;
    case 5: case 10: case 12: case 16: case 17: case 18:
        return 8;
    default:
        return 0;
    }
}

// Where a TIFF entry's values lie, and their type and count.
struct TIFFValues final
{
    quint64 type = 0;
    quint64 count = 0;
    qint64 at = 0;
};

// One directory's entries within the file, its strips' or tiles' data
// too; the next directory's offset, or none when the directory is not
// whole.
std::optional<quint64> wholeTIFFDirectory(const Bytes& bytes, quint64 offset, bool big)
{
    const int countLength = big ? 8 : 2;
    const int entryLength = big ? 20 : 12;
    const int fieldLength = big ? 8 : 4;
    if (offset > quint64(bytes.size()))
        return std::nullopt;
    // The count comes from the file, so it is held to what the file could contain before it is
    // multiplied by the entry length.
    const std::optional<quint64> entries = bytes.number(qint64(offset), countLength);
    if (!entries || *entries > quint64(bytes.size()) / quint64(entryLength))
        return std::nullopt;
    const qint64 first = qint64(offset) + countLength;
    // The next directory's offset follows the last entry. In a classic TIFF, a directory at 8 with
    // 10 entries has its first entry at 10 and that offset at 10 + 10 * 12 = 130.
    const qint64 next = first + qint64(*entries) * entryLength;
    if (!bytes.holds(next, fieldLength))
        return std::nullopt;
    std::optional<TIFFValues> offsets;
    std::optional<TIFFValues> byteCounts;
    // The holds() check above covers up to `next` and the field after it, so the entries' own
    // fields can be read with a plain fallback of 0.
    for (qint64 entry = first; entry < next; entry += entryLength) {
        const quint64 tag = bytes.u16(entry).value_or(0);
        const quint64 type = bytes.u16(entry + 2).value_or(0);
        const quint64 count = bytes.number(entry + 4, big ? 8 : 4).value_or(0);
        const qint64 field = entry + (big ? 12 : 8);
        const int typeSize = tiffTypeSize(type);
        if (typeSize == 0)
            continue;
        // A value takes at least one byte, so a higher count cannot be true; the bound also keeps
        // count * typeSize from overflowing.
        if (count > quint64(bytes.size()))
            return std::nullopt;
        const qint64 length = qint64(count) * typeSize;
        qint64 at = field;
        // Values that fit stay in the entry's own field, and longer ones are pointed to. In a
        // classic TIFF two values of type 3 (4 bytes) fit, while three (6 bytes) lie elsewhere.
        if (length > fieldLength) {
            const std::optional<quint64> pointed = bytes.number(field, fieldLength);
            if (!pointed || *pointed > quint64(bytes.size()) || !bytes.holds(qint64(*pointed), length))
                return std::nullopt;
            at = qint64(*pointed);
        }
        const TIFFValues values{type, count, at};
        // Strips (273, 279) and tiles (324, 325) share the same two slots; a later entry replaces
        // an earlier one.
        if (tag == 273 || tag == 324)
            offsets = values;
        else if (tag == 279 || tag == 325)
            byteCounts = values;
    }
    // Data is checked only when both arrays were found; each offset pairs with the byte count at
    // the same index, so the counts must agree.
    if (offsets && byteCounts) {
        if (offsets->count != byteCounts->count)
            return std::nullopt;
        for (quint64 index = 0; index < offsets->count; ++index) {
            const std::optional<qint64> start = tiffValue(bytes, offsets->type, offsets->at, index);
            const std::optional<qint64> length = tiffValue(bytes, byteCounts->type, byteCounts->at, index);
            if (!start || !length || !bytes.holds(*start, *length))
                return std::nullopt;
        }
    }
    // A result of 0 means that this was the last directory and ends the caller's loop.
    return bytes.number(next, fieldLength);
}

// Moves `at` past a run of sub-blocks, each a length byte and that many bytes, up to and including
// the zero length that closes it. The bytes 2, a, b, 0 move it by 4. A length may carry `at` past
// the end; the next read then finds nothing and the result is false.
bool skipSubBlocks(const Bytes& bytes, qint64& at)
{
    for (;;) {
        const std::optional<quint64> length = bytes.u8(at);
        if (!length)
            return false;
        ++at;
        if (*length == 0)
            return true;
        at += qint64(*length);
    }
}

// Bytes of a GIF colour table, 3 per colour, or 0 when the top bit says there is none. The low
// three bits give the size: 0xF7 has 7 there, so 3 * 256 = 768.
qint64 colourTableLength(quint64 flags)
{
    return (flags & 0x80) ? 3 * (qint64(1) << ((flags & 7) + 1)) : 0;
}


// Whether the file's first bytes are the signature.
bool startsWith(const Bytes& bytes, QByteArrayView signature)
{
    const char* head = bytes.span(0, signature.size());
    return head && QByteArrayView(head, signature.size()) == signature;
}

bool isWholeBoxes(const Bytes& bytes)
{
    // An ISO base media picture: its file type first, its item boxes (meta)
    // and the lengths of all to the end.
    const std::optional<std::vector<Box>> boxes = topLevelBoxes(bytes);
    // Only the presence of the meta box is asked for; what lies inside it is not examined.
    return boxes && boxes->front().type == fourCC("ftyp") && firstBox(*boxes, fourCC("meta"));
}

bool isWholeJPEG2000(const Bytes& bytes)
{
    // A bare codestream (.j2k).
    if (bytes.u32(0) == 0xFF4FFF51u)
        return isWholeCodestream(bytes, 0, bytes.size());
    const std::optional<std::vector<Box>> boxes = topLevelBoxes(bytes);
    // The signature box has to come first and be exactly 12 bytes long.
    if (!boxes || boxes->front().type != fourCC("jP  ") || boxes->front().size != 12)
        return false;
    const Box* codestream = firstBox(*boxes, fourCC("jp2c"));
    // The box ends inside the file already; its end marker shows that the codestream within is
    // complete too.
    return codestream && isWholeCodestream(bytes, codestream->payload(), codestream->payloadSize());
}

bool isWholeJPEGXLContainer(const Bytes& bytes)
{
    const std::optional<std::vector<Box>> boxes = topLevelBoxes(bytes);
    if (!boxes || boxes->front().type != fourCC("JXL ") || boxes->front().size != 12)
        return false;
    // The box walk has already shown that this box ends within the file.
    if (firstBox(*boxes, fourCC("jxlc")))
        return true;
    // A codestream in parts: the last part's index has its top bit set.
    for (auto box = boxes->rbegin(); box != boxes->rend(); ++box) {
        // The walk runs from the back, so the first match is the last part and it alone decides.
        // An index of 0x80000002 ends the picture, a plain 2 means that more parts should follow.
        if (box->type == fourCC("jxlp")) {
            const std::optional<quint64> index = bytes.u32(box->payload());
            return box->payloadSize() >= 4 && index && (*index & 0x80000000u);
        }
    }
    return false;
}

bool isWholeTIFF(Bytes& bytes)
{
    const bool bigEndian = startsWith(bytes, "MM");
    if (bytes.size() < 8 || (!bigEndian && !startsWith(bytes, "II")))
        return false;
    // Has to come before any number is read, the magic below included.
    bytes.setBigEndian(bigEndian);
    const std::optional<quint64> magic = bytes.u16(2);
    const bool big = magic == 43u;
    if (!big && magic != 42u)
        return false;
    // A classic file has a 32-bit first offset at byte 4. BigTIFF has its offset size (8) and a
    // zero there, and a 64-bit offset at byte 8.
    std::optional<quint64> directory = big ? bytes.u64(8) : bytes.u32(4);
    if (big && (bytes.u16(4) != 8u || bytes.u16(6) != 0u))
        return false;
    if (!directory || *directory == 0)
        return false;
    // Offsets already visited; a chain that returns to one of them would otherwise never reach its
    // closing 0.
    QSet<quint64> seen;
    while (*directory != 0) {
        if (seen.contains(*directory) || seen.size() >= tiffDirectoryLimit)
            return false;
        seen.insert(*directory);
        directory = wholeTIFFDirectory(bytes, *directory, big);
        if (!directory)
            return false;
    }
    return true;
}

bool isWholeBMP(Bytes& bytes)
{
    bytes.setBigEndian(false);
    // 26 bytes cover the fields of the shortest header, whose last one read is the 2 bytes at 24.
    if (!startsWith(bytes, "BM") || !bytes.holds(0, 26))
        return false;
    // Only a value beyond the real size fails; 0 and extra bytes after the stated size are
    // accepted.
    const quint64 fileSize = bytes.u32(2).value_or(0);
    const qint64 pixels = qint64(bytes.u32(10).value_or(0));
    const quint64 header = bytes.u32(14).value_or(0);
    // The file size field, where the writer gave one.
    if (fileSize != 0 && fileSize > quint64(bytes.size()))
        return false;
    qint64 width = 0;
    qint64 height = 0;
    quint64 bits = 0;
    quint64 compression = 0;
    qint64 imageSize = 0;
    if (header == 12) {
        width = qint64(bytes.u16(18).value_or(0));
        height = qint64(bytes.u16(20).value_or(0));
        bits = bytes.u16(24).value_or(0);
    } else if (header >= 40 && bytes.holds(0, 38)) {
        // The casts through 32 bits keep the sign: 0xFFFFFFFF becomes -1, a top-down picture of
        // one row.
        width = qint32(quint32(bytes.u32(18).value_or(0)));
        height = qint32(quint32(bytes.u32(22).value_or(0)));
        bits = bytes.u16(28).value_or(0);
        compression = bytes.u32(30).value_or(0);
        imageSize = qint64(bytes.u32(34).value_or(0));
    } else {
        return false;
    }
    // With width and bits above 0 the row length below is at least 4, so dividing by it is sound,
    // and the limit of 64 bits keeps the product small.
    if (width <= 0 || height == 0 || bits == 0 || bits > 64)
        return false;
    // Rows of whole 32-bit words, top-down when the height is negative; a
    // compressed picture gives the size of its data.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    const qint64 rows = height < 0 ? -height : height;
    if (!uncompressed)
        return bytes.holds(pixels, imageSize);
    // More rows than the whole file could hold fail before their length is
    // counted, which could pass what a number holds.
    const qint64 rowLength = ((width * qint64(bits) + 31) / 32) * 4;
    if (rows > qint64(bytes.size()) / rowLength)
        return false;
    return bytes.holds(pixels, rowLength * rows);
}

bool isWholeGIF(Bytes& bytes)
{
    bytes.setBigEndian(false);
    if (!(startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) || !bytes.holds(0, 13))
        return false;
    // The blocks start after the 13 fixed bytes and the global colour table: at 13 without one, at
    // 781 with one of 768 bytes.
    qint64 at = 13 + colourTableLength(bytes.u8(10).value_or(0));
    int images = 0;
    for (;;) {
        const std::optional<quint64> introducer = bytes.u8(at);
        if (!introducer)
            return false;
        // The trailer ends the walk, and bytes after it are not looked at. A file without any
        // image is not whole.
        if (*introducer == 0x3B)
            return images > 0;
        if (*introducer == 0x21) {
            // An extension: its label, then its sub-blocks.
            at += 2;
        } else if (*introducer == 0x2C) {
            // An image: its descriptor, its colour table, the LZW code
            // size, then its data's sub-blocks.
            const std::optional<quint64> flags = bytes.u8(at + 9);
            if (!flags)
                return false;
            // 10 bytes of introducer and descriptor, the local colour table if there is one, and 1
            // byte of code size lead to the first sub-block.
            at += 10 + colourTableLength(*flags) + 1;
            ++images;
        } else {
            return false;
        }
        if (!skipSubBlocks(bytes, at))
            return false;
    }
}

} // namespace

// The Bytes argument selects the overload in the unnamed namespace; passing the view on would call
// this function again.
bool isWholeBoxes(QByteArrayView view)
{
    const Bytes bytes(view);
    return isWholeBoxes(bytes);
}

bool isWholeJPEG2000(QByteArrayView view)
{
    const Bytes bytes(view);
    return isWholeJPEG2000(bytes);
}

bool isWholeJPEGXLContainer(QByteArrayView view)
{
    const Bytes bytes(view);
    return isWholeJPEGXLContainer(bytes);
}

bool isWholeTIFF(QByteArrayView view)
{
    Bytes bytes(view);
    return isWholeTIFF(bytes);
}

bool isWholeBMP(QByteArrayView view)
{
    Bytes bytes(view);
    return isWholeBMP(bytes);
}

bool isWholeGIF(QByteArrayView view)
{
    Bytes bytes(view);
    return isWholeGIF(bytes);
}

// The list repeats the extensions that isWhole() branches on, so a kind added to one must be added
// to the other. The comparison is case-sensitive.
bool readsKind(const QString& extension)
{
    static const QSet<QString> kinds{QStringLiteral("avif"), QStringLiteral("heic"), QStringLiteral("heif"),
                                     QStringLiteral("jp2"),  QStringLiteral("j2k"),  QStringLiteral("jxl"),
                                     QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("bmp"),
                                     QStringLiteral("gif")};
    return kinds.contains(extension);
}

std::optional<bool> isWhole(const QString& extension, QByteArrayView view)
{
    Bytes bytes(view);
    return isWhole(extension, bytes);
}

std::optional<bool> isWhole(const QString& extension, Bytes& bytes)
{
    if (extension == u"avif" || extension == u"heic" || extension == u"heif")
        return isWholeBoxes(bytes);
    if (extension == u"jp2" || extension == u"j2k")
        return isWholeJPEG2000(bytes);
    if (extension == u"jxl") {
        // A bare codestream gives no lengths of its own.
        if (startsWith(bytes, QByteArrayView("\xFF\x0A", 2)))
            return std::nullopt;
        return isWholeJPEGXLContainer(bytes);
    }
    if (extension == u"tif" || extension == u"tiff")
        return isWholeTIFF(bytes);
    if (extension == u"bmp")
        return isWholeBMP(bytes);
    if (extension == u"gif")
        return isWholeGIF(bytes);
    // No verdict, as distinct from false: the extension has no check here.
    return std::nullopt;
}

} // namespace PictureStructure
