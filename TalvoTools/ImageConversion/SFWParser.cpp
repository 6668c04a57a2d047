/*
 * Turns the bytes of an SFW picture into a JPEG stream by editing a private copy and cutting the
 * result out of it. The file overload of parse only reads the bytes and hands them to the
 * in-memory one, which finds the start, walks the segments by their lengths up to the scan, then
 * searches for the end. Each marker passed on the way goes through translateMarker, whose returned
 * JPEG code steers the walk. The helpers throw SFWParserError as soon as a position leaves the
 * buffer.
 */
#include "TalvoTools/ImageConversion/SFWParser.h"

#include "TalvoTools/HelperOutput.h"

#include <QFile>

namespace {

// The cast matters where char is signed: FF would otherwise read as -1 and compare unequal to
// 0xFF, and a code could not index the table. The index must be inside the data.
std::uint8_t byteAt(const QByteArray& data, qsizetype index)
{
    return std::uint8_t(data.at(index));
}

// Two digits with a leading zero, so 10 prints as "0a".
QString hexByte(std::uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

// The byte at the index as the FF of a marker, or the error saying what
// is there instead; the marker code must lie inside the buffer too.
void requireMarker(const QByteArray& data, qsizetype index)
{
    if (index < 0 || index + 1 >= data.size()) {
        throw SFWParser::SFWParserError(QStringLiteral("Marker must begin with 0xFF - ")
                                        + (index >= 0 && index < data.size() ? hexByte(byteAt(data, index)) : QStringLiteral("end of data"))
                                        + QStringLiteral(" [index: ") + QString::number(index) + QLatin1Char(']'));
    }
    if (byteAt(data, index) != 0xFF)
        throw SFWParser::SFWParserError(QStringLiteral("Marker must begin with 0xFF - ") + hexByte(byteAt(data, index))
                                        + QStringLiteral(" [index: ") + QString::number(index) + QLatin1Char(']'));
}

// The big-endian length at the index; the walk's error when it reaches
// past the buffer.
qsizetype lengthAt(const QByteArray& data, qsizetype index)
{
    // Only the upper end is tested, because the walk never passes a negative index. Bytes 00 10
    // give 0 * 256 + 16 = 16.
    if (index + 1 >= data.size())
        throw SFWParser::SFWParserError(QStringLiteral("Marker must begin with 0xFF - end of data [index: ")
                                        + QString::number(index) + QLatin1Char(']'));
    return qsizetype(byteAt(data, index)) * 256 + byteAt(data, index + 1);
}

} // namespace

// The Huffman bytes are inserted into the output verbatim, so they must form a complete segment
// including its FF C4 marker and length.
SFWParser::SFWParser(QByteArray huffTable, MarkerTable markerTable, QUrl url)
    : m_huffTable(std::move(huffTable)), m_markerTable(markerTable), m_url(std::move(url))
{
}

SFWParser::SFWParser(QUrl url) : SFWParser(standardHuffTable(), standardMarkerTable(), std::move(url)) {}

SFWParser::MarkerTable SFWParser::standardMarkerTable()
{
    // The braces zero all 256 entries, and translateMarker relies on zero meaning "no
    // translation".
    MarkerTable table{};
    table[0xC8] = 0xD8;
    table[0xC9] = 0xD9;
    table[0xD0] = 0xE0;
    table[0xCB] = 0xDB;
    table[0xA0] = 0xC0;
    table[0xA4] = 0xC4;
    table[0xCA] = 0xDA;
    return table;
}

std::uint8_t SFWParser::translateMarker(QByteArray& data, qsizetype index) const
{
    const std::uint8_t code = byteAt(data, index + 1);
    const std::uint8_t translated = m_markerTable[code];
    // Codes that are already JPEG codes count as unknown too, since the table holds only the SFW
    // ones: E1 is reported as 225 and becomes FE. As a comment segment it keeps its length and
    // content, so a decoder can step over it.
    if (translated == 0) {
        HelperOutput::writeLine(QStringLiteral("Warning: unknown marker ") + QString::number(code) + QLatin1Char('.'));
        data[index + 1] = char(0xFE);
    } else {
        data[index + 1] = char(translated);
    }
    return byteAt(data, index + 1);
}

QByteArray SFWParser::parse() const
{
    QFile file(m_url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        throw HVError(QStringLiteral("The file “") + m_url.toLocalFile() + QStringLiteral("” couldn’t be opened: ")
                      + file.errorString());
    return parse(file.readAll());
}

// The data is taken by value, so the rewriting in place leaves the caller's bytes alone. Every
// replacement keeps the length, which is why the offsets found along the way stay valid until the
// pieces are cut out.
QByteArray SFWParser::parse(QByteArray data) const
{
    // The pattern is the start marker followed at once by the application segment's marker, both
    // still in SFW codes. The search must therefore run before anything is translated.
    const qsizetype start = data.indexOf(QByteArray::fromHex("FFC8FFD0"));
    // The identifier is rewritten in place: the application segment must
    // reach that far.
    if (start < 0 || start + 13 > data.size())
        throw SFWParserError(QStringLiteral("Cannot find start of JFIF data."));
    translateMarker(data, start);
    translateMarker(data, start + 2);
    // The segment starts with its marker at start + 2 and its length at start + 4, so the
    // identifier begins at start + 6. The seven bytes are "JFIF", its closing zero and the version
    // bytes 1 and 0; the explicit count is needed because of the zeros inside.
    data.replace(start + 6, 7, QByteArray::fromRawData("JFIF\0\1\0", 7));

    // A segment's length counts its own two bytes but not the marker's, hence the extra 2. With
    // start 0 and a length of 16 the next marker is at 0 + 2 + 16 + 2 = 20.
    qsizetype position = start + 2 + lengthAt(data, start + 4) + 2;
    bool hasHuffTable = false;
    // Each round moves on by at least two bytes, even for a length of 0, so the walk ends either
    // at the scan or with an error from requireMarker or lengthAt.
    for (;;) {
        requireMarker(data, position);
        const std::uint8_t code = translateMarker(data, position);
        // The comparison is with the translated code, so the source's A4 is what sets this. One
        // table segment of the file's own is enough to keep the standard ones out.
        hasHuffTable = hasHuffTable || code == 0xC4;
        // Leaving before the step keeps position on the scan's marker, which is both where the end
        // search starts and where the tables are inserted.
        if (code == 0xDA)
            break;
        position += lengthAt(data, position + 2) + 2;
    }
    const qsizetype end = data.indexOf(QByteArray::fromHex("FFC9"), position);
    if (end < 0)
        throw SFWParserError(QStringLiteral("No end marker after position ") + QString::number(position));
    translateMarker(data, end);

    // The tables go in directly before the scan marker, since a decoder needs them before it reads
    // the scan. The second piece ends at end + 2 to include both bytes of the end marker.
    QByteArray jpeg = data.mid(start, position - start);
    if (!hasHuffTable)
        jpeg += m_huffTable;
    jpeg += data.mid(position, end + 2 - position);
    return jpeg;
}

QByteArray SFWParser::standardHuffTable()
{
    // Code-length counts and symbols of Tables K.3 to K.6.
    static const std::uint8_t luminanceDCBits[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    static const std::uint8_t chrominanceDCBits[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    static const std::uint8_t dcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    static const std::uint8_t luminanceACBits[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
    static const std::uint8_t luminanceACValues[162] = {
        0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
        0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
        0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
        0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
        0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
        0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
        0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
        0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
        0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
    static const std::uint8_t chrominanceACBits[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
    static const std::uint8_t chrominanceACValues[162] = {
        0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
        0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
        0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
        0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
        0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
        0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
        0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
        0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
        0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

    // The length 01A2 is 418: 2 for itself, 4 * 17 for the class bytes and counts, and 12 + 12 +
    // 162 + 162 symbols. It is fixed text, so it must change along with any table.
    QByteArray segment = QByteArray::fromHex("FFC401A2");
    const auto append = [&segment](std::uint8_t tableClass, const std::uint8_t* bits, const std::uint8_t* values,
                                   int count) {
        segment.append(char(tableClass));
        segment.append(reinterpret_cast<const char*>(bits), 16);
        segment.append(reinterpret_cast<const char*>(values), count);
    };
    // The high half of the first byte selects DC (0) or AC (1), the low half the table's number: 0
    // for luminance, 1 for chrominance.
    append(0x00, luminanceDCBits, dcValues, 12);
    append(0x01, chrominanceDCBits, dcValues, 12);
    append(0x10, luminanceACBits, luminanceACValues, 162);
    append(0x11, chrominanceACBits, chrominanceACValues, 162);
    return segment;
}
