#pragma once

#include <QString>

#include <optional>

// Whether an outside encoder of the helper (cjxl, FFmpeg, cwebp) failed for
// lack of memory: ended by SIGKILL while the kernel's count of the
// processes it ended for memory grew (or could not be read), or saying that
// an allocation failed.
namespace EncoderMemory {

// The kernel's count of processes ended for lack of memory
// (AvailableMemory::outOfMemoryKills()).
std::optional<qint64> outOfMemoryKills();
// Whether a child ended by the signal was ended for memory, by the count
// before its run.
bool endedForMemory(int signalNumber, std::optional<qint64> killsBefore);
// Whether the encoder's output says it could not allocate memory
// ("std::bad_alloc", "out of memory", "failed to allocate", "cannot
// allocate memory", "allocation failed").
bool saysOutOfMemory(const QString& output);
// "The JPEG XL encoder ran out of memory converting “name”."
QString outOfMemoryMessage(const QString& formatName, const QString& sourcePath);

} // namespace EncoderMemory
