#include "TalvoKit/Conversion/ContainerStructure+MatroskaInternal.h"
#include "TalvoKit/Conversion/ContainerStructure.h"

#include <algorithm>

namespace ContainerStructure {

using namespace Matroska;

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
    while (whole && whole->identifier == voidElement && whole->size && *whole->size <= bytes.size() - whole->data)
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

    // Whether the blocks of the last Cluster were read: how far they reach
    // is known then.
    bool endRead = true;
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
        if (*end < segmentSpan.end) {
            switch (readFromLastCluster(bytes, segmentSpan, *firstCluster, *end - *firstCluster,
                                        laterCues.value_or(segmentSpan.end), walk)) {
            case Tail::whole:
                break;
            case Tail::broken:
                return reading;
            case Tail::unreached:
                // Its last Cluster lies farther back than any look reaches.
                // A Segment of a known size that lies within the file was
                // ended by its writer: its end is told by that size, its
                // frames by its first Cluster, how far they reach not at
                // all. One of no known size has nothing else to tell its
                // end by.
                if (!whole->size)
                    return reading;
                endRead = false;
                break;
            }
        }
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
    if (endRead && walk.blocksEnd && *walk.blocksEnd > 0)
        reading.reachedSeconds = *walk.blocksEnd * scale;
    if (walk.duration && *walk.duration > 0)
        reading.seconds = *walk.duration * scale;
    else
        reading.seconds = reading.reachedSeconds;
    return reading;
}

} // namespace ContainerStructure
