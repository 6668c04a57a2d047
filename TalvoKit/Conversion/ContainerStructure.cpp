#include "TalvoKit/Conversion/ContainerStructure.h"

#include <QFile>
#include <QSet>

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

std::optional<Reading> readFile(const QString& path)
{
    const QString extension = path.section(u'.', -1).toLower();
    if (!readsKind(extension))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size <= 0)
        return std::nullopt;
    // Mapped: only the parts the lengths point at are touched, the samples
    // themselves never.
    // A file that cannot be mapped is not read into memory whole either: it
    // may be larger than that.
    uchar* mapped = file.map(0, size);
    if (!mapped)
        return std::nullopt;
    const std::optional<Reading> reading = read(extension, QByteArrayView(reinterpret_cast<const char*>(mapped), size));
    file.unmap(mapped);
    return reading;
}

} // namespace ContainerStructure
