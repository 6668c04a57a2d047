#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <concepts>
#include <cstring>
#include <initializer_list>
#include <optional>

// Operations on byte buffers: hex text, reading bytes and integers at an
// offset, searching, prefix tests, splitting and trimming. All are pure.
// Positions are signed 64-bit offsets from the first byte.
namespace HV::Data {

// Two lowercase hex digits per byte, no separators; empty for an empty buffer.
QString hexEncodedString(const QByteArray& data);

// Bytes from hex text, read two characters (user-perceived characters) at a
// time. Characters other than 0-9, a-f and A-F count as 0; an odd last
// character becomes the high half of a final byte. Never fails.
QByteArray fromHexEncodedString(QStringView text);

// The byte at the offset; 0 for an offset outside the buffer.
quint8 byte(const QByteArray& data, qint64 offset);

// A fixed-width integer read from the bytes at the offset in the machine's
// byte order; 0 when the integer would not lie wholly inside the buffer.
template<std::integral Integer>
Integer readInteger(const QByteArray& data, qint64 offset)
{
    constexpr qint64 width = qint64(sizeof(Integer));
    if (offset < 0 || offset > qint64(data.size()) - width)
        return 0;
    Integer value;
    std::memcpy(&value, data.constData() + offset, sizeof(Integer));
    return value;
}

// Position of the first occurrence of the pattern (0 for an empty pattern),
// absent when it does not occur. A plain forward scan.
std::optional<qint64> firstIndex(const QByteArray& data, QByteArrayView pattern);
std::optional<qint64> firstIndex(const QByteArray& data, std::initializer_list<quint8> pattern);

// Whether the pattern occurs; an empty pattern always does.
bool contains(const QByteArray& data, QByteArrayView pattern);
bool contains(const QByteArray& data, std::initializer_list<quint8> pattern);

// Position of the first occurrence of the length bytes at the address. The
// memory is only read, neither copied nor taken over.
std::optional<qint64> indexOfFirstOccurrence(const QByteArray& data, const void* bytes, qint64 length);

// Whether the buffer begins with the prefix; an empty prefix always matches.
bool hasPrefix(const QByteArray& data, QByteArrayView prefix);
bool hasPrefix(const QByteArray& data, std::initializer_list<quint8> prefix);

// Consecutive parts of at most maximumSize bytes. A buffer no larger than the
// maximum is one part (an empty buffer too). A negative maximum, or 0 with a
// non-empty buffer, gives no parts.
QList<QByteArray> splitIntoParts(const QByteArray& data, qint64 maximumSize);

// The buffer without its trailing 0x00 bytes; zero bytes inside stay.
QByteArray trimmingTrailingZeros(const QByteArray& data);

} // namespace HV::Data
