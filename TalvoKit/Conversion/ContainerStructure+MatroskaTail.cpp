#include "TalvoKit/Conversion/ContainerStructure+MatroskaInternal.h"

#include <QByteArrayView>

#include <algorithm>

// The end of a Segment is read from its last Cluster, found without passing
// the Clusters before it one by one: a file of 50 GB has tens of thousands.
// The last Cluster is reached, in this order: from the last one the Cues
// point at; by looking back from the end for the places that look like a
// Cluster (and for Cues the SeekHead does not point at, from whose last
// Cluster on), as far as twice the first Cluster or 32 MB; from the first
// Cluster. A walk from a Cluster passes a few hundred elements at most.
// What lies between is never read: the end costs the Cues (a few bytes a
// Cluster), about the last Cluster and what lies near it, at most the look
// and a walk, whatever the file's length.

namespace ContainerStructure::Matroska {

namespace {

// How far back from the end of its Clusters the last one is looked for: at
// least this far, and as far as two of its first Cluster, so that a last
// Cluster longer than those before it (a writer's remainder, one large
// frame) is found too.
constexpr qint64 lastClusterSearchLength = 32 * 1024 * 1024;
// How many places that look like a Cluster are tried there, and as many
// that look like Cues.
constexpr int lastClusterTries = 8;
// How many elements a walk from a Cluster the look does not find (the last
// cued one, the first) may pass before it gives up.
constexpr int farWalkLength = 256;

// How a walk by the elements' sizes from a Cluster went.
enum class Walked {
    whole,
    broken,
    // It came to a place a walk failed from before: broken as that one.
    joinsBroken,
    // Its allowance ran out before the end.
    unreached,
};

// Whether the Segment's elements from the Cluster at `from` to the
// Segment's end lie within it: the Clusters between are passed by their
// sizes, the last one's blocks are read. A walk that comes to one of
// `failed` stops there; one given an allowance stops when it is spent,
// the last Cluster's blocks aside.
Walked readTail(const Bytes& bytes, qint64 from, const Span& segment, Walk& walk, Allowance* allowance = nullptr,
                const std::vector<qint64>& failed = {})
{
    std::optional<Element> last;
    bool lastRead = false;
    Walk tail = walk;
    const auto spentOrBroken = [allowance] {
        return allowance && allowance->spent ? Walked::unreached : Walked::broken;
    };
    for (qint64 at = from; at < segment.end;) {
        if (at != from && std::find(failed.begin(), failed.end(), at) != failed.end())
            return Walked::joinsBroken;
        if (allowance && !allowance->take())
            return Walked::unreached;
        const std::optional<Element> element = elementAt(bytes, at);
        if (!element || element->data > segment.end)
            return Walked::broken;
        if (element->identifier == cluster && !element->size) {
            // Its end is where the next Segment element begins: found by
            // its elements.
            std::optional<qint64> end;
            if (!readCluster(bytes, element->data, end, segment.end, tail, allowance))
                return spentOrBroken();
            last = element;
            lastRead = true;
            at = *end;
            continue;
        }
        if (!element->size || *element->size > segment.end - element->data)
            return Walked::broken;
        if (element->identifier == cluster) {
            last = element;
            lastRead = false;
        } else if (!readSegmentElement(bytes, *element, tail)) {
            return Walked::broken;
        }
        at = element->end();
    }
    if (last && !lastRead) {
        std::optional<qint64> end = last->end();
        if (!readCluster(bytes, last->data, end, segment.end, tail))
            return Walked::broken;
    }
    walk = std::move(tail);
    return Walked::whole;
}

// The last of the positions that is a Cluster after the first; none when
// it is not.
std::optional<qint64> lastCuedCluster(const Bytes& bytes, const Span& segment, qint64 firstCluster,
                                      const std::vector<quint64>& positions)
{
    if (positions.empty())
        return std::nullopt;
    const quint64 last = *std::max_element(positions.begin(), positions.end());
    if (last >= quint64(segment.end - segment.start))
        return std::nullopt;
    const qint64 at = segment.start + qint64(last);
    if (at <= firstCluster || !isClusterStart(bytes, at))
        return std::nullopt;
    return at;
}

} // namespace

Tail readFromLastCluster(const Bytes& bytes, const Span& segment, qint64 firstCluster, qint64 firstLength,
                         qint64 clustersEnd, Walk& walk)
{
    const qint64 reach = std::max(lastClusterSearchLength, 2 * firstLength);
    const qint64 lowest = std::max(firstCluster, clustersEnd - reach);
    // Where walks failed from: one that comes to such a place fails there.
    std::vector<qint64> failed;
    // A walk from a Cluster the look back does not find, as far as its
    // allowance goes, with what `known` adds to the walk so far (Cues met
    // on the way).
    const auto walkFrom = [&](qint64 from, const Walk* known = nullptr) {
        Allowance allowance{farWalkLength};
        Walk walked = known ? *known : walk;
        const Walked read = readTail(bytes, from, segment, walked, &allowance, failed);
        if (read == Walked::broken)
            failed.push_back(from);
        if (read == Walked::whole)
            walk = std::move(walked);
        return read;
    };

    // From the last Cluster the Cues point at: the last or near it where
    // they point at every Cluster or every few.
    if (const std::optional<qint64> cued = lastCuedCluster(bytes, segment, firstCluster, walk.cuedClusters)) {
        switch (walkFrom(*cued)) {
        case Walked::whole:
            return Tail::whole;
        case Walked::joinsBroken:
            return Tail::broken;
        case Walked::broken:
        case Walked::unreached:
            break;
        }
    }

    // Back from the end, a window at a time; each window reaches three bytes
    // into the one after it, so that no identifier is missed between them.
    // Each place that looks like a Cluster is tried until one reads to the
    // end. Cues met on the way, where none were known (the SeekHead does
    // not point at them), lead to their last Cluster at once.
    const QByteArrayView clusterIdentifier("\x1F\x43\xB6\x75", 4);
    const QByteArrayView cuesIdentifier("\x1C\x53\xBB\x6B", 4);
    bool cuesMet = !walk.cuedClusters.empty();
    int cuesTries = 0;
    const qint64 step = Bytes::windowLength - 4096;
    for (qint64 windowEnd = clustersEnd; windowEnd > lowest && int(failed.size()) < lastClusterTries;) {
        const qint64 windowStart = std::max(lowest, windowEnd - step);
        const qint64 length = std::min(windowEnd + 3, segment.end) - windowStart;
        const char* window = bytes.span(windowStart, length);
        if (!window)
            return Tail::broken;
        // The offsets found are tried once the window is searched: a try
        // reads other windows.
        std::vector<qint64> found;
        std::vector<qint64> foundCues;
        for (qint64 index = windowEnd - windowStart - 1; index >= 0; --index) {
            if (index + 4 > length)
                continue;
            const QByteArrayView here(window + index, 4);
            if (here == clusterIdentifier)
                found.push_back(windowStart + index);
            else if (here == cuesIdentifier && !cuesMet && cuesTries < lastClusterTries)
                foundCues.push_back(windowStart + index);
        }
        for (const qint64 at : foundCues) {
            if (++cuesTries > lastClusterTries)
                break;
            Walk met = walk;
            const std::optional<Element> element = sizedElementAt(bytes, at, segment);
            if (!element || element->identifier != cues || !readCues(bytes, *element, met))
                continue;
            const std::optional<qint64> cued = lastCuedCluster(bytes, segment, firstCluster, met.cuedClusters);
            if (!cued)
                continue;
            cuesMet = true;
            const Walked read = walkFrom(*cued, &met);
            if (read == Walked::whole)
                return Tail::whole;
            if (read == Walked::joinsBroken)
                return Tail::broken;
            break;
        }
        for (const qint64 at : found) {
            if (std::find(failed.begin(), failed.end(), at) != failed.end() || !isClusterStart(bytes, at))
                continue;
            const Walked read = readTail(bytes, at, segment, walk, nullptr, failed);
            if (read == Walked::whole)
                return Tail::whole;
            // Two places that lead one to the other are the file's own
            // Clusters: the end they lead to is broken.
            if (read == Walked::joinsBroken)
                return Tail::broken;
            failed.push_back(at);
            if (int(failed.size()) >= lastClusterTries)
                break;
        }
        windowEnd = windowStart;
    }
    if (!failed.empty())
        return Tail::broken;

    // The last Cluster started farther back than the look, and no Cues led
    // to it: from the first, as far as the allowance goes.
    switch (walkFrom(firstCluster)) {
    case Walked::whole:
        return Tail::whole;
    case Walked::broken:
    case Walked::joinsBroken:
        return Tail::broken;
    case Walked::unreached:
        break;
    }
    return Tail::unreached;
}

} // namespace ContainerStructure::Matroska
