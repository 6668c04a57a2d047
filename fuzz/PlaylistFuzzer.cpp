// Playlists of the batch walk: the ".m3u" reading (byte-order mark, UTF-8,
// then a detected encoding) and the strict ".m3u8" reading, into the files
// they name. The first byte chooses the kind.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Logging/HVError.h"
#include "TalvoKit/Queue/BatchProcessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    if (size == 0)
        return 0;
    const QString path = data[0] & 1 ? QStringLiteral("/tmp/lists/Mix.m3u8") : QStringLiteral("/tmp/lists/Mix.m3u");
    try {
        BatchProcessor::playlistEntries(FuzzSupport::bytes(data + 1, size - 1), path);
    } catch (const HVError&) {
    }
    return 0;
}
