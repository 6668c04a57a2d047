/*
 * Moves forward through a file, with m_offset counting what was read successfully.
 */
#include "Cadmend/RecordingReader.h"

#include "Cadmend/CadmendLog.h"

RecordingReader::RecordingReader(std::FILE* file, std::uint64_t size, const char* path, int failureStatus)
    : m_file(file), m_size(size), m_path(path), m_failureStatus(failureStatus)
{
}

void RecordingReader::read(unsigned char* bytes, std::size_t count)
{
    // The bound is tested first, so a count that is too large never reaches fread.
    if (count > remaining() || std::fread(bytes, 1, count, m_file) != count)
        CadmendLog::fail(m_failureStatus, "Can't read the entire input file - %s.", m_path);
    m_offset += count;
}

void RecordingReader::forward(std::uint64_t count, const std::function<void(const unsigned char*, std::size_t)>& write)
{
    if (m_piece.empty())
        m_piece.resize(pieceSize);
    while (count > 0) {
        // 2.5 MiB go out as pieces of 1, 1 and 0.5 MiB.
        const std::size_t piece = count < pieceSize ? std::size_t(count) : pieceSize;
        read(m_piece.data(), piece);
        write(m_piece.data(), piece);
        count -= piece;
    }
}
