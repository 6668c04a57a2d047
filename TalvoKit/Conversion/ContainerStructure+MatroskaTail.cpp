#include "TalvoKit/Conversion/ContainerStructure+MatroskaInternal.h"

#include <QByteArrayView>

#include <algorithm>

namespace ContainerStructure::Matroska {

namespace {

// How far back from the end of its clusters the last Cluster is looked for,
// and how many places that look like one are tried there.
constexpr qint64 lastClusterSearchLength = 8 * 1024 * 1024;
constexpr int lastClusterTries = 8;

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

} // namespace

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

} // namespace ContainerStructure::Matroska
