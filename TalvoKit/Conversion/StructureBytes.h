#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// What the readers of a file's structure (pictures, movie and Matroska
// containers) share: bounds-checked reads of its bytes, a read past the end
// giving none, and the boxes of the ISO base media formats.
namespace StructureBytes {

class Bytes final
{
public:
    explicit Bytes(QByteArrayView bytes, bool bigEndian = true) : m_bytes(bytes), m_bigEndian(bigEndian) {}

    qint64 size() const { return m_bytes.size(); }
    bool holds(qint64 at, qint64 length) const
    {
        return at >= 0 && length >= 0 && length <= size() && at <= size() - length;
    }
    // The bytes at the place, which holds() must allow.
    QByteArrayView at(qint64 at, qint64 length) const { return m_bytes.sliced(at, length); }

    // A number of 1 to 8 bytes, in the order the reader was made with.
    std::optional<quint64> number(qint64 at, int length) const
    {
        if (length < 1 || length > 8 || !holds(at, length))
            return std::nullopt;
        quint64 value = 0;
        for (int index = 0; index < length; ++index) {
            const quint64 byte = uchar(m_bytes[at + (m_bigEndian ? index : length - 1 - index)]);
            value = (value << 8) | byte;
        }
        return value;
    }
    std::optional<quint64> u8(qint64 at) const { return number(at, 1); }
    std::optional<quint64> u16(qint64 at) const { return number(at, 2); }
    std::optional<quint64> u32(qint64 at) const { return number(at, 4); }
    std::optional<quint64> u64(qint64 at) const { return number(at, 8); }

private:
    QByteArrayView m_bytes;
    bool m_bigEndian = true;
};

constexpr quint32 fourCC(const char (&name)[5])
{
    return (quint32(uchar(name[0])) << 24) | (quint32(uchar(name[1])) << 16) | (quint32(uchar(name[2])) << 8)
           | quint32(uchar(name[3]));
}

// A box of an ISO base media file: its type, where it starts, the length of
// its header and its whole size.
struct Box final
{
    quint32 type = 0;
    qint64 offset = 0;
    qint64 header = 0;
    qint64 size = 0;

    qint64 payload() const { return offset + header; }
    qint64 payloadSize() const { return size - header; }
    qint64 end() const { return offset + size; }
};

} // namespace StructureBytes
