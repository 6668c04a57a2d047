#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 44-byte header of a WAV file of mono A-law samples at 8000 Hz, 8 bits
// a sample, announcing `dataSize` bytes of samples. Numbers are little-endian.
namespace WAVHeader {

inline constexpr std::size_t size = 44;

std::array<unsigned char, size> aLaw(std::uint32_t dataSize);

} // namespace WAVHeader
