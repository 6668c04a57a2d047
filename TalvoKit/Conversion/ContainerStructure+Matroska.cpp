#include "TalvoKit/Conversion/ContainerStructure.h"
#include "TalvoKit/Conversion/StructureBytes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace ContainerStructure {

namespace {

using StructureBytes::Bytes;

// The element identifiers read here (with their length marker, as written).
enum Identifier : quint64 {
    ebmlHeader = 0x1A45DFA3,
    segment = 0x18538067,
    seekHead = 0x114D9B74,
    seek = 0x4DBB,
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
};

// The elements that stand in a Segment: one of them ends a Cluster of no
// known size.
bool isSegmentLevel(quint64 identifier)
{
    switch (identifier) {
    case seekHead:
    case info:
    case tracks:
    case cluster:
    case cues:
    case chapters:
    case tags:
    case attachments:
        return true;
    default:
        return false;
    }
}

struct Element final
{
    quint64 identifier = 0;
    qint64 offset = 0;
    qint64 data = 0;
    // None for a size of all ones: not known.
    std::optional<qint64> size;

    qint64 end() const { return data + size.value_or(0); }
};

// A variable-length number's length by its first byte: 1 to 8, or none.
std::optional<int> lengthOf(const Bytes& bytes, qint64 at)
{
    const std::optional<quint64> first = bytes.u8(at);
    if (!first || *first == 0)
        return std::nullopt;
    return std::countl_zero(quint8(*first)) + 1;
}

// The element's header at the offset; none when it is cut or malformed.
std::optional<Element> elementAt(const Bytes& bytes, qint64 at)
{
    const std::optional<int> identifierLength = lengthOf(bytes, at);
    if (!identifierLength || *identifierLength > 4)
        return std::nullopt;
    const std::optional<quint64> identifier = bytes.number(at, *identifierLength);
    const qint64 sizeAt = at + *identifierLength;
    const std::optional<int> sizeLength = lengthOf(bytes, sizeAt);
    if (!identifier || !sizeLength)
        return std::nullopt;
    const std::optional<quint64> written = bytes.number(sizeAt, *sizeLength);
    if (!written)
        return std::nullopt;
    const int valueBits = 7 * *sizeLength;
    const quint64 mask = valueBits >= 64 ? ~quint64(0) : (quint64(1) << valueBits) - 1;
    const quint64 value = *written & mask;
    Element element{*identifier, at, sizeAt + *sizeLength, std::nullopt};
    if (value != mask) {
        if (value > quint64(bytes.size()))
            element.size = bytes.size() + 1; // past any file's end
        else
            element.size = qint64(value);
    }
    return element;
}

// The elements from `from` to `to`, each of a known size within it; none
// when one is not.
std::optional<std::vector<Element>> elementsIn(const Bytes& bytes, qint64 from, qint64 to)
{
    std::vector<Element> elements;
    for (qint64 at = from; at < to;) {
        const std::optional<Element> element = elementAt(bytes, at);
        if (!element || !element->size || element->data > to || *element->size > to - element->data)
            return std::nullopt;
        elements.push_back(*element);
        at = element->end();
    }
    return elements;
}

std::optional<quint64> unsignedValue(const Bytes& bytes, const Element& element)
{
    if (!element.size || *element.size > 8)
        return std::nullopt;
    if (*element.size == 0)
        return 0;
    return bytes.number(element.data, int(*element.size));
}

std::optional<double> floatValue(const Bytes& bytes, const Element& element)
{
    const std::optional<quint64> value = unsignedValue(bytes, element);
    if (!value)
        return std::nullopt;
    if (*element.size == 4) {
        const quint32 bits = quint32(*value);
        float number = 0;
        std::memcpy(&number, &bits, sizeof number);
        return double(number);
    }
    if (*element.size == 8) {
        double number = 0;
        std::memcpy(&number, &*value, sizeof number);
        return number;
    }
    return std::nullopt;
}

const Element* firstElement(const std::vector<Element>& elements, quint64 identifier)
{
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [identifier](const Element& element) { return element.identifier == identifier; });
    return found == elements.end() ? nullptr : &*found;
}

// What the walk of a Segment gathers.
struct Walk final
{
    std::vector<qint64> clusters;       // their offsets in the Segment
    std::vector<quint64> cuedClusters;  // the Cues' positions
    std::vector<quint64> seekPositions; // the SeekHead's
    quint64 timestampScale = 1000000;
    std::optional<double> duration;
    // How far the blocks reach, in the time stamp scale's units.
    qint64 blocksEnd = 0;
    int trackCount = 0;
};

// Whether the cluster's elements, from `from`, lie within it and its blocks
// are blocks; `end` is its end, or where the next Segment element begins
// for one of no known size (set here).
bool readCluster(const Bytes& bytes, qint64 from, std::optional<qint64>& end, qint64 segmentEnd, Walk& walk)
{
    const qint64 limit = end.value_or(segmentEnd);
    qint64 timestamp = 0;
    qint64 at = from;
    while (at < limit) {
        const std::optional<Element> element = elementAt(bytes, at);
        if (!element)
            return false;
        if (!end && isSegmentLevel(element->identifier))
            break;
        if (!element->size || element->data > limit || *element->size > limit - element->data)
            return false;
        if (element->identifier == clusterTimestamp) {
            timestamp = qint64(unsignedValue(bytes, *element).value_or(0));
        } else if (element->identifier == simpleBlock || element->identifier == blockGroup) {
            const Element* written = &*element;
            std::optional<std::vector<Element>> group;
            qint64 length = 0;
            if (element->identifier == blockGroup) {
                group = elementsIn(bytes, element->data, element->end());
                if (!group)
                    return false;
                written = firstElement(*group, block);
                if (!written)
                    return false;
                if (const Element* lasting = firstElement(*group, blockDuration))
                    length = qint64(unsignedValue(bytes, *lasting).value_or(0));
            }
            // The track's number, then the time relative to the cluster's
            // and the flags.
            const std::optional<int> trackLength = lengthOf(bytes, written->data);
            if (!trackLength || *written->size < *trackLength + 3)
                return false;
            const qint16 relative = qint16(quint16(bytes.u16(written->data + *trackLength).value_or(0)));
            walk.blocksEnd = std::max(walk.blocksEnd, timestamp + relative + length);
        }
        at = element->end();
    }
    if (!end)
        end = at;
    return true;
}

bool readTracks(const Bytes& bytes, const Element& element, Walk& walk)
{
    const std::optional<std::vector<Element>> entries = elementsIn(bytes, element.data, element.end());
    if (!entries)
        return false;
    for (const Element& entry : *entries) {
        if (entry.identifier != trackEntry)
            continue;
        const std::optional<std::vector<Element>> fields = elementsIn(bytes, entry.data, entry.end());
        if (!fields)
            return false;
        const Element* type = firstElement(*fields, trackType);
        const quint64 kind = type ? unsignedValue(bytes, *type).value_or(0) : 0;
        // Video, audio, subtitles.
        if (kind == 1 || kind == 2 || kind == 17)
            ++walk.trackCount;
    }
    return true;
}

bool readInfo(const Bytes& bytes, const Element& element, Walk& walk)
{
    const std::optional<std::vector<Element>> fields = elementsIn(bytes, element.data, element.end());
    if (!fields)
        return false;
    if (const Element* scale = firstElement(*fields, timestampScale)) {
        if (const std::optional<quint64> value = unsignedValue(bytes, *scale); value && *value > 0)
            walk.timestampScale = *value;
    }
    if (const Element* lasting = firstElement(*fields, duration))
        walk.duration = floatValue(bytes, *lasting);
    return true;
}

// The positions in the elements' children of the kind, each child's own
// field of the kind.
bool gatherPositions(const Bytes& bytes, const Element& element, quint64 entryKind, quint64 innerKind,
                     quint64 positionKind, std::vector<quint64>& positions)
{
    const std::optional<std::vector<Element>> entries = elementsIn(bytes, element.data, element.end());
    if (!entries)
        return false;
    for (const Element& entry : *entries) {
        if (entry.identifier != entryKind)
            continue;
        const std::optional<std::vector<Element>> fields = elementsIn(bytes, entry.data, entry.end());
        if (!fields)
            return false;
        for (const Element& field : *fields) {
            std::vector<Element> inner{field};
            if (innerKind != 0) {
                if (field.identifier != innerKind)
                    continue;
                const std::optional<std::vector<Element>> innerFields = elementsIn(bytes, field.data, field.end());
                if (!innerFields)
                    return false;
                inner = *innerFields;
            }
            for (const Element& candidate : inner) {
                if (candidate.identifier != positionKind)
                    continue;
                const std::optional<quint64> position = unsignedValue(bytes, candidate);
                if (!position)
                    return false;
                positions.push_back(*position);
            }
        }
    }
    return true;
}

} // namespace

std::optional<Reading> readMatroska(QByteArrayView view)
{
    const Bytes bytes(view);
    if (bytes.u32(0) != quint64(ebmlHeader))
        return std::nullopt;
    Reading reading;
    const std::optional<Element> header = elementAt(bytes, 0);
    if (!header || !header->size || *header->size > bytes.size() - header->data)
        return reading;
    // The Segment follows the header (after any Void).
    std::optional<Element> whole = elementAt(bytes, header->end());
    while (whole && whole->identifier == 0xEC && whole->size && *whole->size <= bytes.size() - whole->data)
        whole = elementAt(bytes, whole->end());
    if (!whole || whole->identifier != segment)
        return reading;
    if (whole->size && *whole->size > bytes.size() - whole->data)
        return reading;
    const qint64 segmentStart = whole->data;
    const qint64 segmentEnd = whole->size ? whole->end() : bytes.size();

    Walk walk;
    for (qint64 at = segmentStart; at < segmentEnd;) {
        const std::optional<Element> element = elementAt(bytes, at);
        if (!element || element->data > segmentEnd)
            return reading;
        std::optional<qint64> end;
        if (element->size) {
            if (*element->size > segmentEnd - element->data)
                return reading;
            end = element->end();
        } else if (element->identifier != cluster) {
            return reading;
        }
        bool read = true;
        switch (element->identifier) {
        case cluster:
            walk.clusters.push_back(element->offset - segmentStart);
            read = readCluster(bytes, element->data, end, segmentEnd, walk);
            break;
        case info:
            read = readInfo(bytes, *element, walk);
            break;
        case tracks:
            read = readTracks(bytes, *element, walk);
            break;
        case cues:
            read = gatherPositions(bytes, *element, cuePoint, cueTrackPositions, cueClusterPosition, walk.cuedClusters);
            break;
        case seekHead:
            read = gatherPositions(bytes, *element, seek, 0, seekPosition, walk.seekPositions);
            break;
        default:
            break;
        }
        if (!read)
            return reading;
        at = *end;
    }
    // Every position points inside the Segment, the Cues' at a Cluster.
    const quint64 segmentSize = quint64(segmentEnd - segmentStart);
    for (const quint64 position : walk.seekPositions) {
        if (position >= segmentSize)
            return reading;
    }
    for (const quint64 position : walk.cuedClusters) {
        if (!std::binary_search(walk.clusters.begin(), walk.clusters.end(), qint64(position)))
            return reading;
    }

    reading.isWhole = true;
    reading.trackCount = walk.trackCount;
    const double scale = double(walk.timestampScale) / 1e9;
    if (walk.duration && *walk.duration > 0)
        reading.seconds = *walk.duration * scale;
    else if (walk.blocksEnd > 0)
        reading.seconds = double(walk.blocksEnd) * scale;
    return reading;
}

} // namespace ContainerStructure
