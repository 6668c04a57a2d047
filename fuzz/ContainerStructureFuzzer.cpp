// Written movies and sounds as the output check reads them back: ISO base
// media boxes with their sample tables and fragments, and Matroska's EBML
// elements with their clusters, cues and seek entries, each file read as
// both, from memory and through the windows a file is read in.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Conversion/ContainerStructure.h"

#include <algorithm>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ContainerStructure::readMovie(bytes);
    ContainerStructure::readMatroska(bytes);
    MemorySource source(bytes);
    const StructureBytes::Bytes windows(source, bytes.size());
    ContainerStructure::readMovie(windows);
    ContainerStructure::readMatroska(windows);
    return 0;
}
