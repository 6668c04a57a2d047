#pragma once

#include <QIODevice>
#include <QString>
#include <QStringConverter>

#include <concepts>
#include <cstring>
#include <optional>

namespace HV::InputStream {

namespace Internal {
void reportShortRead();
}

// Reads one fixed-width integer in the machine's byte order, blocking as
// long as the device's own read blocks. Absent at the end of the stream, on
// an error, and when fewer bytes than the integer's width arrive.
template<std::integral T>
    requires(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)
std::optional<T> read(QIODevice& stream)
{
    char bytes[sizeof(T)] = {};
    const qint64 count = stream.read(bytes, qint64(sizeof(T)));
    if (count <= 0)
        return std::nullopt;
    if (count != qint64(sizeof(T))) {
        Internal::reportShortRead();
        return std::nullopt;
    }
    T value = 0;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Reads at most `length` bytes in one read and decodes them, up to the first
// zero byte, in the encoding: the empty text when nothing arrives, a shorter
// text when fewer bytes arrive or a zero byte comes early, absent when the
// bytes are not valid in the encoding (or the length is negative).
std::optional<QString> readString(QIODevice& stream, qint64 length, QStringConverter::Encoding encoding);

} // namespace HV::InputStream
