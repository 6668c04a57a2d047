#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <ctime>
#include <memory>
#include <optional>

// What the readers of a file's structure (pictures, movie and Matroska
// containers) share: bounds-checked reads of its bytes, a read past the end
// giving none, and the boxes of the ISO base media formats.
namespace StructureBytes {

// Where the bytes of a file come from when they are not in memory: reads by
// offset, never a mapping, so that a file that gets shorter while it is read
// (a volume that goes away, another user cutting it) makes a read fail
// rather than the process.
class Source
{
public:
    virtual ~Source() = default;
    // Up to `length` bytes from `at` into `into`: how many it read (fewer at
    // the file's end), or -1 when the read failed, with errno telling why.
    virtual qint64 readAt(qint64 at, char* into, qint64 length) = 0;
};

// A file opened for reading by offset, with its size and the time it was
// last written as they were when it was opened; closed with this.
class FileSource final : public Source
{
public:
    explicit FileSource(const QString& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // The file's size when it was opened; -1 when it cannot be told.
    qint64 openedSize() const { return m_opened ? m_opened->size : -1; }
    qint64 readAt(qint64 at, char* into, qint64 length) override;

    // The file's size and the time it was last written.
    struct Status final
    {
        qint64 size = 0;
        timespec written{};
    };
    // As it is now; none when it cannot be told (errno tells why).
    std::optional<Status> status() const;
    // As it was when it was opened.
    const std::optional<Status>& openedStatus() const { return m_opened; }

private:
    int m_descriptor = -1;
    std::optional<Status> m_opened;
};

class Bytes final
{
public:
    // The bytes in memory.
    explicit Bytes(QByteArrayView bytes, bool bigEndian = true) : m_bytes(bytes), m_bigEndian(bigEndian) {}
    // The file's bytes, of the size it had when it was opened, read from the
    // source in a few windows of their own, reused: only the parts a reader
    // asks for are read.
    Bytes(Source& source, qint64 size, bool bigEndian = true);
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes();

    // The largest span of bytes read at once.
    static constexpr qint64 windowLength = 32 * 1024;

    // Numbers are read in this order from now on.
    void setBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }

    qint64 size() const { return m_source ? m_size : m_bytes.size(); }
    bool holds(qint64 at, qint64 length) const
    {
        return at >= 0 && length >= 0 && length <= size() && at <= size() - length;
    }
    // The `length` bytes at the place (at most windowLength of them), valid
    // until the next read; none when holds() does not allow them or they
    // could not be read.
    const char* span(qint64 at, qint64 length) const
    {
        if (!holds(at, length))
            return nullptr;
        if (!m_source)
            return m_bytes.data() + at;
        return fromWindow(at, length);
    }

    // A number of 1 to 8 bytes, in the order the reader was made with.
    std::optional<quint64> number(qint64 at, int length) const
    {
        if (length < 1 || length > 8)
            return std::nullopt;
        const char* bytes = span(at, length);
        if (!bytes)
            return std::nullopt;
        quint64 value = 0;
        for (int index = 0; index < length; ++index) {
            const quint64 byte = uchar(bytes[m_bigEndian ? index : length - 1 - index]);
            value = (value << 8) | byte;
        }
        return value;
    }
    std::optional<quint64> u8(qint64 at) const { return number(at, 1); }
    std::optional<quint64> u16(qint64 at) const { return number(at, 2); }
    std::optional<quint64> u32(qint64 at) const { return number(at, 4); }
    std::optional<quint64> u64(qint64 at) const { return number(at, 8); }

    // Whether a read of the source came short of the size the file had, or
    // failed: the file is no longer what it was when it was opened.
    bool wasCut() const { return m_cut; }
    // The error of the read that failed (an errno value), 0 for none.
    int readError() const { return m_readError; }
    // How many bytes were read from the source in all.
    qint64 bytesRead() const { return m_bytesRead; }

private:
    // Marks the file as cut, or as unreadable with the error.
    void setCut(int error = 0) const;

    struct Window final
    {
        qint64 start = -1;
        qint64 length = 0;
        quint64 used = 0;
        std::unique_ptr<char[]> bytes;
    };
    static constexpr int windowCount = 8;

    const char* fromWindow(qint64 at, qint64 length) const;

    QByteArrayView m_bytes;
    bool m_bigEndian = true;
    Source* m_source = nullptr;
    qint64 m_size = 0;
    mutable std::array<Window, windowCount> m_windows;
    mutable int m_lastWindow = 0;
    mutable quint64 m_uses = 0;
    mutable bool m_cut = false;
    mutable int m_readError = 0;
    mutable qint64 m_bytesRead = 0;
};

// What became of a file while its structure was read. Whatever its parts
// said counts only when nothing did: the file checked is then the one that
// will be kept.
enum class Change {
    none,
    // A read failed, or the file can no longer be told.
    unreadable,
    // A read came short of the size it had when it was opened, or it is
    // shorter now: a volume that went away, another user cutting it.
    gotShorter,
    // It is longer now: something went on writing it.
    grew,
    // Of its size still, but written since it was opened.
    changed,
};

struct ChangeWhileRead final
{
    Change change = Change::none;
    // Why it could not be read (an errno value), when unreadable.
    int error = 0;
};

// The one rule by which every reader of a file's structure tells a file
// changed under it: by its reads (one that failed, one that came short),
// then by its size and the time it was last written now against when it
// was opened, in that order.
ChangeWhileRead changeWhileRead(const FileSource& file, const Bytes& bytes);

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
