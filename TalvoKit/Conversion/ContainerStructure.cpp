#include "TalvoKit/Conversion/ContainerStructure.h"

#include <QSet>

#include <cstring>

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
    StructureBytes::FileSource file(path);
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
        else
            cut.wasCutWhileRead = true;
        return cut;
    }
    return reading;
}

} // namespace ContainerStructure
