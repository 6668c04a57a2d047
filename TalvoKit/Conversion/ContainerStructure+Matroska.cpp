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
// How far back from the end of its clusters the last Cluster is looked for,
// and how many places that look like one are tried there.
constexpr qint64 lastClusterSearchLength = 8 * 1024 * 1024;
constexpr int lastClusterTries = 8;

// What the read of a Segment gathers.
struct Walk final
{
    // The SeekHead's entries: an element's identifier and its position.
    std::vector<std::pair<quint64, quint64>> seeks;
    std::vector<quint64> cuedClusters; // the Cues' positions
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

// Whether the cluster's elements, from `from`, lie within it and its blocks
// are blocks; `end` is its end, or where the next Segment element begins
// for one of no known size (set here).
bool readCluster(const Bytes& bytes, qint64 from, std::optional<qint64>& end, qint64 segmentEnd, Walk& walk)
{
    const qint64 limit = end.value_or(segmentEnd);
    // Any number the file gives: summed as a double, never overflowing.
    double timestamp = 0;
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
            timestamp = double(unsignedValue(bytes, *element).value_or(0));
        } else if (element->identifier == simpleBlock || element->identifier == blockGroup) {
            const Element* written = &*element;
            std::optional<std::vector<Element>> group;
            double length = 0;
            if (element->identifier == blockGroup) {
                group = elementsIn(bytes, element->data, element->end());
                if (!group)
                    return false;
                written = firstElement(*group, block);
                if (!written)
                    return false;
                if (const Element* lasting = firstElement(*group, blockDuration))
                    length = double(unsignedValue(bytes, *lasting).value_or(0));
            }
            // The track's number, then the time relative to the cluster's
            // and the flags.
            const std::optional<int> trackLength = lengthOf(bytes, written->data);
            if (!trackLength || *written->size < *trackLength + 3)
                return false;
            const qint16 relative = qint16(quint16(bytes.u16(written->data + *trackLength).value_or(0)));
            const double reached = timestamp + double(relative) + length;
            walk.anyBlock = true;
            walk.blocksEnd = std::max(walk.blocksEnd.value_or(reached), reached);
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
    walk.readTracks = true;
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
    walk.readInfo = true;
    if (const Element* scale = firstElement(*fields, timestampScale)) {
        if (const std::optional<quint64> value = unsignedValue(bytes, *scale); value && *value > 0)
            walk.timestampScale = *value;
    }
    if (const Element* lasting = firstElement(*fields, duration))
        walk.duration = floatValue(bytes, *lasting);
    return true;
}

// The Cues' positions of their Clusters.
bool readCues(const Bytes& bytes, const Element& element, Walk& walk)
{
    const std::optional<std::vector<Element>> points = elementsIn(bytes, element.data, element.end());
    if (!points)
        return false;
    for (const Element& point : *points) {
        if (point.identifier != cuePoint)
            continue;
        const std::optional<std::vector<Element>> fields = elementsIn(bytes, point.data, point.end());
        if (!fields)
            return false;
        for (const Element& field : *fields) {
            if (field.identifier != cueTrackPositions)
                continue;
            const std::optional<std::vector<Element>> positions = elementsIn(bytes, field.data, field.end());
            if (!positions)
                return false;
            for (const Element& position : *positions) {
                if (position.identifier != cueClusterPosition)
                    continue;
                const std::optional<quint64> value = unsignedValue(bytes, position);
                if (!value)
                    return false;
                walk.cuedClusters.push_back(*value);
            }
        }
    }
    return true;
}

// The SeekHead's entries.
bool readSeekHead(const Bytes& bytes, const Element& element, Walk& walk)
{
    const std::optional<std::vector<Element>> entries = elementsIn(bytes, element.data, element.end());
    if (!entries)
        return false;
    for (const Element& entry : *entries) {
        if (entry.identifier != seek)
            continue;
        const std::optional<std::vector<Element>> fields = elementsIn(bytes, entry.data, entry.end());
        if (!fields)
            return false;
        const Element* identifier = firstElement(*fields, seekIdentifier);
        const Element* position = firstElement(*fields, seekPosition);
        if (!position)
            continue;
        const std::optional<quint64> value = unsignedValue(bytes, *position);
        if (!value)
            return false;
        walk.seeks.emplace_back(identifier ? unsignedValue(bytes, *identifier).value_or(0) : 0, *value);
    }
    return true;
}

// Reads a Segment element other than a Cluster: those that tell something.
bool readSegmentElement(const Bytes& bytes, const Element& element, Walk& walk)
{
    switch (element.identifier) {
    case info:
        return walk.readInfo || readInfo(bytes, element, walk);
    case tracks:
        return walk.readTracks || readTracks(bytes, element, walk);
    case cues:
        return readCues(bytes, element, walk);
    case seekHead:
        return readSeekHead(bytes, element, walk);
    default:
        return true;
    }
}

// Where a Segment lies in the file.
struct Span final
{
    qint64 start = 0;
    qint64 end = 0;
};

// The element at the position, when it is one of known size within the
// Segment.
std::optional<Element> sizedElementAt(const Bytes& bytes, qint64 at, const Span& segment)
{
    const std::optional<Element> element = elementAt(bytes, at);
    if (!element || !element->size || element->data > segment.end || *element->size > segment.end - element->data)
        return std::nullopt;
    return element;
}

// Whether a Cluster starts at the offset: its identifier, a size, and the
// Timestamp its writers put first (after a CRC-32 or a Void).
bool isClusterStart(const Bytes& bytes, qint64 at)
{
    const std::optional<Element> element = elementAt(bytes, at);
    if (!element || element->identifier != cluster)
        return false;
    std::optional<Element> first = elementAt(bytes, element->data);
    const auto isSkipped = [](const Element& element) {
        return element.size && (element.identifier == 0xBF || element.identifier == 0xEC);
    };
    for (int skipped = 0; first && isSkipped(*first) && skipped < 2; ++skipped)
        first = elementAt(bytes, first->end());
    return first && first->identifier == clusterTimestamp;
}

// Whether the Segment's elements from the Cluster at `from` to the
// Segment's end lie within it: the Clusters between are passed by their
// sizes, the last one's blocks are read.
bool readTail(const Bytes& bytes, qint64 from, const Span& segment, Walk& walk)
{
    std::optional<Element> last;
    bool lastRead = false;
    Walk tail = walk;
    for (qint64 at = from; at < segment.end;) {
        const std::optional<Element> element = elementAt(bytes, at);
        if (!element || element->data > segment.end)
            return false;
        if (element->identifier == cluster && !element->size) {
            // Its end is where the next Segment element begins: found by
            // its elements.
            std::optional<qint64> end;
            if (!readCluster(bytes, element->data, end, segment.end, tail))
                return false;
            last = element;
            lastRead = true;
            at = *end;
            continue;
        }
        if (!element->size || *element->size > segment.end - element->data)
            return false;
        if (element->identifier == cluster) {
            last = element;
            lastRead = false;
        } else if (!readSegmentElement(bytes, *element, tail)) {
            return false;
        }
        at = element->end();
    }
    if (last && !lastRead) {
        std::optional<qint64> end = last->end();
        if (!readCluster(bytes, last->data, end, segment.end, tail))
            return false;
    }
    walk = std::move(tail);
    return true;
}

// Reads from the last Cluster to the Segment's end; the Clusters end where
// `clustersEnd` is (the Cues' start, or the Segment's end). The last Cluster
// is looked for back from there, each place that looks like one tried until
// one reads to the end; where none is found near the end (a Cluster longer
// than the search), from the last Cluster the Cues point at, or the first.
bool readFromLastCluster(const Bytes& bytes, const Span& segment, qint64 firstCluster, qint64 clustersEnd,
                         Walk& walk)
{
    const QByteArrayView identifier("\x1F\x43\xB6\x75", 4);
    const qint64 lowest = std::max(firstCluster, clustersEnd - lastClusterSearchLength);
    int tries = 0;
    // Back from the end, a window at a time; each window reaches three bytes
    // into the one after it, so that no identifier is missed between them.
    const qint64 step = Bytes::windowLength - 4096;
    for (qint64 windowEnd = clustersEnd; windowEnd > lowest && tries < lastClusterTries;) {
        const qint64 windowStart = std::max(lowest, windowEnd - step);
        const qint64 length = std::min(windowEnd + 3, segment.end) - windowStart;
        const char* window = bytes.span(windowStart, length);
        if (!window)
            return false;
        // The offsets found are tried once the window is searched: a try
        // reads other windows.
        std::vector<qint64> found;
        for (qint64 index = windowEnd - windowStart - 1; index >= 0; --index) {
            if (index + 4 <= length && QByteArrayView(window + index, 4) == identifier)
                found.push_back(windowStart + index);
        }
        for (const qint64 at : found) {
            if (!isClusterStart(bytes, at))
                continue;
            if (readTail(bytes, at, segment, walk))
                return true;
            if (++tries >= lastClusterTries)
                break;
        }
        windowEnd = windowStart;
    }
    if (tries > 0)
        return false;
    // The last Cluster started farther back: the last cued one, or the first,
    // and the Clusters from there by their sizes.
    qint64 from = firstCluster;
    if (!walk.cuedClusters.empty()) {
        const quint64 last = *std::max_element(walk.cuedClusters.begin(), walk.cuedClusters.end());
        const qint64 cued = last < quint64(segment.end - segment.start) ? segment.start + qint64(last) : -1;
        if (cued > firstCluster && isClusterStart(bytes, cued))
            from = cued;
    }
    return readTail(bytes, from, segment, walk);
}

} // namespace

std::optional<Reading> readMatroska(QByteArrayView view)
{
    const Bytes bytes(view);
    return readMatroska(bytes);
}

std::optional<Reading> readMatroska(const Bytes& bytes)
{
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
    const Span segmentSpan{whole->data, whole->size ? whole->end() : bytes.size()};

    // The head: the Segment's elements up to its first Cluster.
    Walk walk;
    std::optional<qint64> firstCluster;
    for (qint64 at = segmentSpan.start; at < segmentSpan.end;) {
        const std::optional<Element> element = elementAt(bytes, at);
        if (!element || element->data > segmentSpan.end)
            return reading;
        if (element->identifier == cluster) {
            firstCluster = at;
            break;
        }
        if (!element->size || *element->size > segmentSpan.end - element->data)
            return reading;
        if (!readSegmentElement(bytes, *element, walk))
            return reading;
        at = element->end();
    }

    // Every position of the SeekHead's points inside the Segment; the Cues
    // it points at after the first Cluster are read there.
    const quint64 segmentSize = quint64(segmentSpan.end - segmentSpan.start);
    std::optional<qint64> laterCues;
    for (const auto& [identifier, position] : walk.seeks) {
        if (position >= segmentSize)
            return reading;
        const qint64 at = segmentSpan.start + qint64(position);
        if (identifier == cues && firstCluster && at > *firstCluster && !laterCues) {
            const std::optional<Element> element = sizedElementAt(bytes, at, segmentSpan);
            if (!element || element->identifier != cues || !readCues(bytes, *element, walk))
                return reading;
            laterCues = at;
        }
    }

    if (firstCluster) {
        // The first Cluster's blocks, then the end: from the last Cluster
        // on.
        const std::optional<Element> first = elementAt(bytes, *firstCluster);
        std::optional<qint64> end;
        if (first->size) {
            if (*first->size > segmentSpan.end - first->data)
                return reading;
            end = first->end();
        }
        if (!readCluster(bytes, first->data, end, segmentSpan.end, walk))
            return reading;
        if (*end < segmentSpan.end
            && !readFromLastCluster(bytes, segmentSpan, *firstCluster, laterCues.value_or(segmentSpan.end), walk))
            return reading;
    }
    // Every position points inside the Segment (a SeekHead read at the end
    // too), the Cues' first and last at a Cluster.
    for (const auto& [identifier, position] : walk.seeks) {
        if (position >= segmentSize)
            return reading;
    }
    if (!walk.cuedClusters.empty()) {
        const auto [lowest, highest] = std::minmax_element(walk.cuedClusters.begin(), walk.cuedClusters.end());
        for (const quint64 position : {*lowest, *highest}) {
            const std::optional<Element> element =
                position < segmentSize ? elementAt(bytes, segmentSpan.start + qint64(position)) : std::nullopt;
            if (!element || element->identifier != cluster)
                return reading;
        }
    }

    reading.isWhole = true;
    reading.trackCount = walk.trackCount;
    reading.holdsFrames = walk.trackCount == 0 || walk.anyBlock;
    const double scale = double(walk.timestampScale) / 1e9;
    if (walk.blocksEnd && *walk.blocksEnd > 0)
        reading.reachedSeconds = *walk.blocksEnd * scale;
    if (walk.duration && *walk.duration > 0)
        reading.seconds = *walk.duration * scale;
    else
        reading.seconds = reading.reachedSeconds;
    return reading;
}

} // namespace ContainerStructure
