#pragma once

#include <QHash>
#include <QtGlobal>

// A text encoding, identified by the unsigned numeric code under which the
// settings store keeps it. The codes are fixed for good: the kit setting of
// the default subtitle encoding holds one. EncodingManager lists the
// encodings the system can convert, with their names.
struct StringEncoding final
{
    quint64 rawValue = 4;

    static constexpr StringEncoding ascii() { return {1}; }
    static constexpr StringEncoding japaneseEUC() { return {3}; }
    static constexpr StringEncoding utf8() { return {4}; }
    static constexpr StringEncoding isoLatin1() { return {5}; }
    static constexpr StringEncoding shiftJIS() { return {8}; }
    static constexpr StringEncoding isoLatin2() { return {9}; }
    static constexpr StringEncoding utf16() { return {10}; }
    static constexpr StringEncoding windowsCP1251() { return {11}; }
    static constexpr StringEncoding windowsCP1252() { return {12}; }
    static constexpr StringEncoding windowsCP1253() { return {13}; }
    static constexpr StringEncoding windowsCP1254() { return {14}; }
    static constexpr StringEncoding windowsCP1250() { return {15}; }
    static constexpr StringEncoding iso2022JP() { return {21}; }
    static constexpr StringEncoding macOSRoman() { return {30}; }
    static constexpr StringEncoding utf16BigEndian() { return {0x90000100}; }
    static constexpr StringEncoding utf16LittleEndian() { return {0x94000100}; }
    static constexpr StringEncoding utf32() { return {0x8c000100}; }
    static constexpr StringEncoding utf32BigEndian() { return {0x98000100}; }
    static constexpr StringEncoding utf32LittleEndian() { return {0x9c000100}; }

    constexpr bool operator==(const StringEncoding&) const = default;
};

inline size_t qHash(StringEncoding encoding, size_t seed = 0)
{
    return qHash(encoding.rawValue, seed);
}
