/*
 * Decodes EBML elements from the bytes and gathers what they tell in a Walk that the caller passes
 * from read to read. elementAt reads one header, elementsIn lists a parent's children, and the
 * readers of Info, Tracks, SeekHead, Cues and Clusters pick their fields from there. False or none
 * means cut or malformed data, while many absent fields just leave the Walk as it was. The Walk
 * also records what has been read, so that readSegmentElement can pass the same part again without
 * counting it twice.
 */
#include "TalvoKit/Conversion/ContainerStructure+MatroskaInternal.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ContainerStructure::Matroska {

namespace {

// The elements that stand in a Segment: one of them ends a Cluster of no
// known size.
bool isSegmentLevel(quint64 identifier)
{
    // Void and CRC-32 are left out on purpose: both may stand inside a Cluster too, so meeting one
    // does not end it.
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
        // A track entry with no readable type gets 0 and is not counted, but it does not fail the
        // read.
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
    // A missing or zero scale keeps the default of 1000000 nanoseconds, one millisecond per unit;
    // a zero would turn every time into 0.
    if (const Element* scale = firstElement(*fields, timestampScale)) {
        if (const std::optional<quint64> value = unsignedValue(bytes, *scale); value && *value > 0)
            walk.timestampScale = *value;
    }
    if (const Element* lasting = firstElement(*fields, duration))
        walk.duration = floatValue(bytes, *lasting);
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
        // An entry without an identifier is kept under 0, so that its position still gets the
        // caller's range check. One without a position is skipped, but an unreadable position
        // fails the read.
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

} // namespace

std::optional<int> lengthOf(const Bytes& bytes, qint64 at)
{
    const std::optional<quint64> first = bytes.u8(at);
    if (!first || *first == 0)
        return std::nullopt;
    // The leading zero bits tell the length: 0x1A is 00011010, three zeros, so four bytes, and
    // 0x80 gives one. A zero byte would give nine, hence the refusal above.
    return std::countl_zero(quint8(*first)) + 1;
}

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
    // Each size byte carries seven bits of value, the length marker taking the rest. The single
    // byte 0x85 has mask 0x7F and gives 5; 0xFF gives the mask itself, all ones, and the size
    // stays none.
    const quint64 mask = valueBits >= 64 ? ~quint64(0) : (quint64(1) << valueBits) - 1;
    const quint64 value = *written & mask;
    Element element{*identifier, at, sizeAt + *sizeLength, std::nullopt};
    if (value != mask) {
        // An impossible size stays a known one that fails the callers' fit checks; left as none it
        // would pass for a size not yet known.
        if (value > quint64(bytes.size()))
            element.size = bytes.size() + 1; // past any file's end
        else
            element.size = qint64(value);
    }
    return element;
}

std::optional<std::vector<Element>> elementsIn(const Bytes& bytes, qint64 from, qint64 to)
{
    std::vector<Element> elements;
    // A header takes at least two bytes, so the offset grows even past an empty element and the
    // loop ends. An empty range gives an empty list, not none.
    for (qint64 at = from; at < to;) {
        const std::optional<Element> element = elementAt(bytes, at);
        // A child of unknown size fails the whole list, because the start of the next one could
        // not be told.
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
    // EBML may write zero with no bytes at all, and number() refuses a length of 0.
    if (*element.size == 0)
        return 0;
    return bytes.number(element.data, int(*element.size));
}

std::optional<double> floatValue(const Bytes& bytes, const Element& element)
{
    const std::optional<quint64> value = unsignedValue(bytes, element);
    if (!value)
        return std::nullopt;
    // number() has already put the bytes in the host's order, so the bits can be copied straight
    // into a float. Any other length, 0 included, gives none.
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
    // The pointer leads into the caller's vector and holds only while that vector lives unchanged.
    return found == elements.end() ? nullptr : &*found;
}

std::optional<Element> sizedElementAt(const Bytes& bytes, qint64 at, const Span& segment)
{
    const std::optional<Element> element = elementAt(bytes, at);
    if (!element || !element->size || element->data > segment.end || *element->size > segment.end - element->data)
        return std::nullopt;
    return element;
}

bool isClusterStart(const Bytes& bytes, qint64 at)
{
    const std::optional<Element> element = elementAt(bytes, at);
    if (!element || element->identifier != cluster)
        return false;
    // The Cluster identifier's four bytes can also turn up by chance within frame data, so the
    // first child has to match as well. The Cluster's own size may be unknown.
    std::optional<Element> first = elementAt(bytes, element->data);
    const auto isSkipped = [](const Element& element) {
        return element.size && (element.identifier == crc32 || element.identifier == voidElement);
    };
    for (int skipped = 0; first && isSkipped(*first) && skipped < 2; ++skipped)
        first = elementAt(bytes, first->end());
    return first && first->identifier == clusterTimestamp;
}

bool readCluster(const Bytes& bytes, qint64 from, std::optional<qint64>& end, qint64 segmentEnd, Walk& walk,
                 Allowance* allowance)
{
    // With a known end the elements must fill exactly up to it; with none, the Segment's end is
    // the limit until a Segment-level element stops the loop.
    const qint64 limit = end.value_or(segmentEnd);
    // Any number the file gives: summed as a double, never overflowing.
    double timestamp = 0;
    qint64 at = from;
    while (at < limit) {
        // Running out also returns false; the allowance's spent flag tells this from broken data.
        if (allowance && !allowance->take())
            return false;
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
            // Three bytes follow the track number: two of relative time and one of flags. A block
            // of exactly that size, with no frame data, is accepted.
            if (!trackLength || *written->size < *trackLength + 3)
                return false;
            // The relative time is signed: 0xFFF6 is -10, so a Cluster at 1000 with a block
            // lasting 40 reaches 1030.
            const qint16 relative = qint16(quint16(bytes.u16(written->data + *trackLength).value_or(0)));
            const double reached = timestamp + double(relative) + length;
            walk.anyBlock = true;
            // The maximum is kept because blocks are stored in decoding order, where a later block
            // may be shown earlier.
            walk.blocksEnd = std::max(walk.blocksEnd.value_or(reached), reached);
        }
        at = element->end();
    }
    // Tells the caller where a Cluster of unknown size stopped: at the next Segment-level element
    // or at the Segment's end.
    if (!end)
        end = at;
    return true;
}

bool readCues(const Bytes& bytes, const Element& element, Walk& walk)
{
    // Point by point, each read as it is met: the Cues of a long file are
    // long, and read once through.
    for (qint64 at = element.data; at < element.end();) {
        const std::optional<Element> point = elementAt(bytes, at);
        if (!point || !point->size || point->data > element.end() || *point->size > element.end() - point->data)
            return false;
        at = point->end();
        if (point->identifier != cuePoint)
            continue;
        const std::optional<std::vector<Element>> fields = elementsIn(bytes, point->data, point->end());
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
    // Noted only after the whole element was read, by the offset that readSegmentElement compares.
    // Positions gathered before a failure stay in the Walk.
    walk.cuesRead.push_back(element.offset);
    return true;
}

// The element needs a known size: without one, end() equals data and its body would seem empty.
// The first Info and Tracks win, repeats count as success, and identifiers not handled here are
// accepted unread.
bool readSegmentElement(const Bytes& bytes, const Element& element, Walk& walk)
{
    switch (element.identifier) {
    case info:
        return walk.readInfo || readInfo(bytes, element, walk);
    case tracks:
        return walk.readTracks || readTracks(bytes, element, walk);
    case cues:
        return std::find(walk.cuesRead.begin(), walk.cuesRead.end(), element.offset) != walk.cuesRead.end()
               || readCues(bytes, element, walk);
    case seekHead:
        return readSeekHead(bytes, element, walk);
    default:
        return true;
    }
}

} // namespace ContainerStructure::Matroska
