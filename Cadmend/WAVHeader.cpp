/*
 * Lays out the header field by field at fixed offsets, low byte first whatever the byte order of
 * the machine.
 */
#include "Cadmend/WAVHeader.h"

#include <cstring>

namespace {

void put16(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xff);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, std::uint32_t value)
{
    // 8000 is 0x1F40 and is stored as 40 1F 00 00.
    for (int index = 0; index < 4; ++index)
        at[index] = static_cast<unsigned char>((value >> (8 * index)) & 0xff);
}

} // namespace

std::array<unsigned char, WAVHeader::size> WAVHeader::aLaw(std::uint32_t dataSize)
{
    constexpr std::uint16_t aLawFormat = 6;
    constexpr std::uint16_t channels = 1;
    constexpr std::uint32_t sampleRate = 8000;
    constexpr std::uint16_t bitsPerSample = 8;
    constexpr std::uint16_t blockAlign = channels * bitsPerSample / 8;

    std::array<unsigned char, size> header{};
    unsigned char* bytes = header.data();
    std::memcpy(bytes, "RIFF", 4);
    // This size counts what follows its own field: 44 - 8 = 36 header bytes and the samples. The
    // sum is 32-bit, so dataSize must be at most 2^32 - 1 - 36 or it wraps round.
    put32(bytes + 4, dataSize + 36);
    std::memcpy(bytes + 8, "WAVE", 4);
    std::memcpy(bytes + 12, "fmt ", 4);
    // The length of the format fields, offsets 20 to 35.
    put32(bytes + 16, 16);
    put16(bytes + 20, aLawFormat);
    put16(bytes + 22, channels);
    put32(bytes + 24, sampleRate);
    put32(bytes + 28, sampleRate * blockAlign);
    put16(bytes + 32, blockAlign);
    put16(bytes + 34, bitsPerSample);
    std::memcpy(bytes + 36, "data", 4);
    put32(bytes + 40, dataSize);
    return header;
}
