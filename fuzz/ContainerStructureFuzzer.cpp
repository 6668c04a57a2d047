// Written movies and sounds as the output check reads them back: ISO base
// media boxes with their sample tables and fragments, and Matroska's EBML
// elements with their clusters, cues and seek entries, each file read as
// both, from memory and through the windows a file is read in. A Matroska
// file reads alike both ways: the look for its last Cluster and the walks
// to it ask for no span the windows cannot give.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Conversion/ContainerStructure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The input as a file read by offset.
class MemorySource final : public StructureBytes::Source
{
public:
    explicit MemorySource(QByteArrayView bytes) : m_bytes(bytes) {}
    qint64 readAt(qint64 at, char* into, qint64 length) override
    {
        if (at < 0 || at > m_bytes.size())
            return -1;
        const qint64 count = std::min(length, m_bytes.size() - at);
        std::memcpy(into, m_bytes.data() + at, size_t(count));
        return count;
    }

private:
    QByteArrayView m_bytes;
};

// Both absent, or of the same number (NaN alike).
bool sameSeconds(const std::optional<double>& one, const std::optional<double>& other)
{
    if (one.has_value() != other.has_value())
        return false;
    return !one || *one == *other || (std::isnan(*one) && std::isnan(*other));
}

bool sameReading(const std::optional<ContainerStructure::Reading>& one,
                 const std::optional<ContainerStructure::Reading>& other)
{
    if (one.has_value() != other.has_value())
        return false;
    return !one
           || (one->isWhole == other->isWhole && one->trackCount == other->trackCount
               && one->holdsFrames == other->holdsFrames && sameSeconds(one->seconds, other->seconds)
               && sameSeconds(one->reachedSeconds, other->reachedSeconds));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ContainerStructure::readMovie(bytes);
    const std::optional<ContainerStructure::Reading> fromMemory = ContainerStructure::readMatroska(bytes);
    MemorySource source(bytes);
    const StructureBytes::Bytes windows(source, bytes.size());
    ContainerStructure::readMovie(windows);
    if (!sameReading(fromMemory, ContainerStructure::readMatroska(windows)))
        std::abort();
    return 0;
}
