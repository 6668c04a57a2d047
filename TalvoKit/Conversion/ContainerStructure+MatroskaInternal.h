#pragma once

#include "TalvoKit/Conversion/StructureBytes.h"

#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

// What the Matroska reader's own source files share and do not export: its
// EBML elements, the Segment's parts it reads, and the look for its last
// Cluster (ContainerStructure+MatroskaTail.cpp).
namespace ContainerStructure::Matroska {

using StructureBytes::Bytes;

// The element identifiers read here (with their length marker, as written).
enum Identifier : quint64 {
    ebmlHeader = 0x1A45DFA3,
    segment = 0x18538067,
    seekHead = 0x114D9B74,
    seek = 0x4DBB,
    seekIdentifier = 0x53AB,
    seekPosition = 0x53AC,
    info = 0x1549A966,
    timestampScale = 0x2AD7B1,
    duration = 0x4489,
    tracks = 0x1654AE6B,
    trackEntry = 0xAE,
    trackType = 0x83,
    cluster = 0x1F43B675,
    clusterTimestamp = 0xE7,
    simpleBlock = 0xA3,
    blockGroup = 0xA0,
    block = 0xA1,
    blockDuration = 0x9B,
    cues = 0x1C53BB6B,
    cuePoint = 0xBB,
    cueTrackPositions = 0xB7,
    cueClusterPosition = 0xF1,
    chapters = 0x1043A770,
    tags = 0x1254C367,
    attachments = 0x1941A469,
    voidElement = 0xEC,
    crc32 = 0xBF,
};

struct Element final
{
    quint64 identifier = 0;
    qint64 offset = 0;
    qint64 data = 0;
    // None for a size of all ones: not known.
    std::optional<qint64> size;

    qint64 end() const { return data + size.value_or(0); }
};

// Where a Segment lies in the file.
struct Span final
{
    qint64 start = 0;
    qint64 end = 0;
};

// What the read of a Segment gathers.
struct Walk final
{
    // The SeekHead's entries: an element's identifier and its position.
    std::vector<std::pair<quint64, quint64>> seeks;
    std::vector<quint64> cuedClusters; // the Cues' positions
    // Where the Cues read begin: a walk that passes them again does not
    // read them again.
    std::vector<qint64> cuesRead;
    quint64 timestampScale = 1000000;
    std::optional<double> duration;
    bool readInfo = false;
    bool readTracks = false;
    int trackCount = 0;
    // Whether a Cluster read holds a block, and how far the blocks read
    // reach, in the time stamp scale's units.
    bool anyBlock = false;
    std::optional<double> blocksEnd;
};

// How many more elements a walk may read; no limit when none are given.
struct Allowance final
{
    std::optional<int> left;
    // Whether a read was refused.
    bool spent = false;

    // Whether one more element may be read (counting it).
    bool take()
    {
        if (!left)
            return true;
        if (*left <= 0) {
            spent = true;
            return false;
        }
        --*left;
        return true;
    }
};

// A variable-length number's length by its first byte: 1 to 8, or none.
std::optional<int> lengthOf(const Bytes& bytes, qint64 at);
// The element's header at the offset; none when it is cut or malformed.
std::optional<Element> elementAt(const Bytes& bytes, qint64 at);
// The element at the position, when it is one of known size within the
// Segment.
std::optional<Element> sizedElementAt(const Bytes& bytes, qint64 at, const Span& segment);
// The elements from `from` to `to`, each of a known size within it; none
// when one is not.
std::optional<std::vector<Element>> elementsIn(const Bytes& bytes, qint64 from, qint64 to);
std::optional<quint64> unsignedValue(const Bytes& bytes, const Element& element);
std::optional<double> floatValue(const Bytes& bytes, const Element& element);
const Element* firstElement(const std::vector<Element>& elements, quint64 identifier);

// Whether a Cluster starts at the offset: its identifier, a size, and the
// Timestamp its writers put first (after a CRC-32 or a Void).
bool isClusterStart(const Bytes& bytes, qint64 at);
// Whether the cluster's elements, from `from`, lie within it and its blocks
// are blocks; `end` is its end, or where the next Segment element begins
// for one of no known size (set here). Each element read takes one of the
// allowance when one is given.
bool readCluster(const Bytes& bytes, qint64 from, std::optional<qint64>& end, qint64 segmentEnd, Walk& walk,
                 Allowance* allowance = nullptr);
// The Cues' positions of their Clusters, read once through.
bool readCues(const Bytes& bytes, const Element& element, Walk& walk);
// Reads a Segment element other than a Cluster: those that tell something.
bool readSegmentElement(const Bytes& bytes, const Element& element, Walk& walk);

// How the read of a Segment's end went.
enum class Tail {
    // Its last Cluster and all after it lie within the Segment.
    whole,
    broken,
    // Its last Cluster lies farther back than any look reaches.
    unreached,
};

// Reads from the last Cluster to the Segment's end, the Clusters ending at
// `clustersEnd` (the Cues' start, or the Segment's end), the first at
// `firstCluster`, `firstLength` long.
Tail readFromLastCluster(const Bytes& bytes, const Span& segment, qint64 firstCluster, qint64 firstLength,
                         qint64 clustersEnd, Walk& walk);

} // namespace ContainerStructure::Matroska
