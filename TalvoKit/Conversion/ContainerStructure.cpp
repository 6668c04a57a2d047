#include "TalvoKit/Conversion/ContainerStructure.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ContainerStructure {

namespace {

const QSet<QString>& movieExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("m4a"),
                                          QStringLiteral("m4r"), QStringLiteral("mov")};
    return extensions;
}

const QSet<QString>& matroskaExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("mkv"), QStringLiteral("mka"), QStringLiteral("webm")};
    return extensions;
}

// The file, read by offset.
class FileSource final : public StructureBytes::Source
{
public:
    explicit FileSource(const QString& path) : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~FileSource() override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // The file's size now; -1 when it cannot be told.
    qint64 size() const
    {
        struct stat status {};
        return ::fstat(m_descriptor, &status) == 0 ? qint64(status.st_size) : -1;
    }
    qint64 readAt(qint64 at, char* into, qint64 length) override
    {
        for (;;) {
            const ssize_t read = ::pread(m_descriptor, into, size_t(length), off_t(at));
            if (read >= 0 || errno != EINTR)
                return qint64(read);
        }
    }

private:
    int m_descriptor = -1;
};

} // namespace

bool readsKind(const QString& extension)
{
    return movieExtensions().contains(extension) || matroskaExtensions().contains(extension);
}

std::optional<Reading> read(const QString& extension, QByteArrayView bytes)
{
    if (movieExtensions().contains(extension))
        return readMovie(bytes);
    if (matroskaExtensions().contains(extension))
        return readMatroska(bytes);
    return std::nullopt;
}

std::optional<Reading> read(const QString& extension, const StructureBytes::Bytes& bytes)
{
    if (movieExtensions().contains(extension))
        return readMovie(bytes);
    if (matroskaExtensions().contains(extension))
        return readMatroska(bytes);
    return std::nullopt;
}

std::optional<Reading> readFile(const QString& path, qint64* bytesRead)
{
    const QString extension = path.section(u'.', -1).toLower();
    if (!readsKind(extension))
        return std::nullopt;
    FileSource file(path);
    if (!file.isOpen())
        return std::nullopt;
    const qint64 size = file.size();
    if (size <= 0)
        return std::nullopt;
    // Read by offset, a window at a time: only the parts the lengths point
    // at are read, the samples themselves never, and a file that gets
    // shorter on the way (a volume that goes away, another user cutting it)
    // fails a read rather than signalling the process as a mapping would.
    const StructureBytes::Bytes bytes(file, size);
    std::optional<Reading> reading = read(extension, bytes);
    if (bytesRead)
        *bytesRead = bytes.bytesRead();
    if (!bytes.wasCut() && file.size() != size)
        bytes.setCut();
    if (bytes.wasCut()) {
        // Not what it was when it was opened, whatever the parts read said.
        Reading cut;
        if (bytes.readError() != 0)
            cut.unreadable = QString::fromLocal8Bit(std::strerror(bytes.readError()));
        return cut;
    }
    return reading;
}

} // namespace ContainerStructure
