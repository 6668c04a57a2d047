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
    if (!file.isOpen() || file.openedSize() <= 0)
        return std::nullopt;
    // Read by offset, a window at a time: only the parts the lengths point
    // at are read, the samples themselves never, and a file that gets
    // shorter on the way (a volume that goes away, another user cutting it)
    // fails a read rather than signalling the process as a mapping would.
    const StructureBytes::Bytes bytes(file, file.openedSize());
    std::optional<Reading> reading = read(extension, bytes);
    if (bytesRead)
        *bytesRead = bytes.bytesRead();
    const StructureBytes::ChangeWhileRead change = StructureBytes::changeWhileRead(file, bytes);
    if (change.change == StructureBytes::Change::none)
        return reading;
    // Not what it was when it was opened, whatever the parts read said.
    Reading changed;
    changed.changeWhileRead = change.change;
    if (change.change == StructureBytes::Change::unreadable)
        changed.unreadable = QString::fromLocal8Bit(std::strerror(change.error));
    return changed;
}

} // namespace ContainerStructure
