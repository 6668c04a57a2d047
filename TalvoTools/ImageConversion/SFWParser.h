#pragma once

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QUrl>

#include <array>
#include <cstdint>

// Rebuilds the JPEG stream of an SFW picture: a JFIF stream whose marker
// codes stand for others and which may lack its Huffman tables. Bytes
// before the SFW start and after its end are dropped; the markers are
// translated, the identifier made "JFIF" 1.0 and, without a table of its
// own, the standard Huffman tables put before the scan.
class SFWParser final
{
public:
    // A malformed SFW stream, with its reason.
    class SFWParserError final : public HVError
    {
    public:
        using HVError::HVError;
    };

    using MarkerTable = std::array<std::uint8_t, 256>;

    SFWParser(QByteArray huffTable, MarkerTable markerTable, QUrl url);
    // The parser of the file with the standard tables.
    explicit SFWParser(QUrl url);

    // The JPEG bytes. Throws the file's reading error, or SFWParserError
    // for a stream without its start, a walk that leaves the buffer or
    // meets a byte other than FF, or a scan without an end.
    QByteArray parse() const;
    // The same of bytes in memory.
    QByteArray parse(QByteArray data) const;

    // Rewrites the marker code after the FF at the index by the table (an
    // unknown code becomes FE, a comment, after its warning line); the new
    // code. The caller has checked that index + 1 is inside the buffer.
    std::uint8_t translateMarker(QByteArray& data, qsizetype index) const;

    // The ITU-T T.81 Annex K tables as one DHT segment (420 bytes).
    static QByteArray standardHuffTable();
    // SFW code → JPEG code: C8→D8, C9→D9, D0→E0, CB→DB, A0→C0, A4→C4,
    // CA→DA; 0 for every other code.
    static MarkerTable standardMarkerTable();

private:
    QByteArray m_huffTable;
    MarkerTable m_markerTable;
    QUrl m_url;
};
