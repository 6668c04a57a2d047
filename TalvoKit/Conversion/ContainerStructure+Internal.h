/*
 * Wraps a byte view so that readers can ask for big-endian numbers at any offset without checking
 * bounds first. The view owns nothing: the underlying bytes must outlive it.
 */
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// The bounds-checked reads of the container readers; a read past the end
// gives none.
namespace ContainerStructure::Internal {

class Bytes final
{
public:
    explicit Bytes(QByteArrayView bytes) : m_bytes(bytes) {}

    qint64 size() const { return m_bytes.size(); }
    bool holds(qint64 at, qint64 length) const
    {
        // Subtracting from the size, instead of adding the two arguments, keeps a huge offset from
        // overflowing. With 10 bytes and a length of 4, offsets 0 to 6 pass.
        return at >= 0 && length >= 0 && length <= size() && at <= size() - length;
    }

    // A big-endian number of 1 to 8 bytes.
    std::optional<quint64> number(qint64 at, int length) const
    {
        if (length < 1 || length > 8 || !holds(at, length))
            return std::nullopt;
        quint64 value = 0;
        for (int index = 0; index < length; ++index)
            value = (value << 8) | uchar(m_bytes[at + index]);
        return value;
    }
    std::optional<quint64> u8(qint64 at) const { return number(at, 1); }
    std::optional<quint64> u16(qint64 at) const { return number(at, 2); }
    std::optional<quint64> u32(qint64 at) const { return number(at, 4); }
    std::optional<quint64> u64(qint64 at) const { return number(at, 8); }

private:
    QByteArrayView m_bytes;
};

} // namespace ContainerStructure::Internal
