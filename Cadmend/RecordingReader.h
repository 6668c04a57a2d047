#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

// Reads a recording front to back through one buffer of a fixed size, so
// that the memory of a walk stays the same whatever the recording's length.
// It reads no further than `size` bytes, the length the recording had when
// the walk began. A read that comes short of what it asked for (the file
// shrank, or the disk failed) logs "Can't read the entire input file" and
// ends the process with `failureStatus`.
class RecordingReader final
{
public:
    static constexpr std::size_t pieceSize = std::size_t(1) << 20;

    RecordingReader(std::FILE* file, std::uint64_t size, const char* path, int failureStatus);

    std::uint64_t offset() const { return m_offset; }
    std::uint64_t remaining() const { return m_size - m_offset; }

    // Reads the next `count` bytes, no more than remain, into `bytes`.
    void read(unsigned char* bytes, std::size_t count);
    // Hands the next `count` bytes, no more than remain, to `write` a piece
    // at a time, in order.
    void forward(std::uint64_t count, const std::function<void(const unsigned char*, std::size_t)>& write);

private:
    std::FILE* m_file;
    std::uint64_t m_size;
    std::uint64_t m_offset = 0;
    const char* m_path;
    int m_failureStatus;
    std::vector<unsigned char> m_piece;
};
