/*
 * Opens and reads regular files under a size limit, throwing an Error on failure. Both readAll and
 * check go through open, which inspects the file by its descriptor and then hands that descriptor
 * to a QFile. Because a file can grow after that inspection, readAll applies the limit again to
 * the bytes it actually received.
 */
#include "HVCore/Foundation/RegularFileReading.h"

#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HV::RegularFileReading {

namespace {

QString systemCause(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

Error::Error(Kind kind, QString path, QString detail, qint64 limit)
    : m_kind(kind), m_path(std::move(path)), m_detail(std::move(detail)), m_limit(limit)
{
}

// The detail has two roles: for tooLarge it names the sort of file the limit applies to, for
// unreadable it carries the system's cause.
QString Error::errorDescription() const
{
    const QString name = QStringLiteral("“") + m_path + QStringLiteral("”");
    switch (m_kind) {
    case Kind::notFound:
        return name + QStringLiteral(" doesn’t exist.");
    case Kind::notRegular:
        return name + QStringLiteral(" is not a regular file, so it is not read.");
    case Kind::tooLarge:
        return name + QStringLiteral(" is larger than ") + sizeText(m_limit) + QStringLiteral(", the most ")
               + m_detail + QStringLiteral(" may hold, so it is not read.");
    case Kind::unreadable:
        return name + QStringLiteral(" couldn’t be read: ") + m_detail + QLatin1Char('.');
    }
    return name + QStringLiteral(" couldn’t be read.");
}

// A unit is used only when it divides the size exactly: 2048 gives "2 KB", but 1536 gives "1536
// bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 kilo = 1024;
    constexpr qint64 mega = kilo * kilo;
    constexpr qint64 giga = mega * kilo;
    if (bytes >= giga && bytes % giga == 0)
        return QString::number(bytes / giga) + QStringLiteral(" GB");
    if (bytes >= mega && bytes % mega == 0)
        return QString::number(bytes / mega) + QStringLiteral(" MB");
    if (bytes >= kilo && bytes % kilo == 0)
        return QString::number(bytes / kilo) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

std::unique_ptr<QFile> open(const QString& path, qint64 sizeLimit, const QString& kind)
{
    // Opening a FIFO without O_NONBLOCK waits for a writer; with it, the
    // open returns at once and the type check below refuses it.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // errno is saved at once, since later calls may overwrite it.
        const int code = errno;
        if (code == ENOENT)
            throw Error(Error::Kind::notFound, path);
        throw Error(Error::Kind::unreadable, path, systemCause(code));
    }
    struct stat status {};
    // Asking the descriptor, not the path, ties the checks to the very file that will be read,
    // even if the name is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0) {
        const int code = errno;
        ::close(descriptor);
        throw Error(Error::Kind::unreadable, path, systemCause(code));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw Error(Error::Kind::notRegular, path);
    }
    if (status.st_size > sizeLimit) {
        ::close(descriptor);
        throw Error(Error::Kind::tooLarge, path, kind, sizeLimit);
    }
    // Non-blocking mode was needed only for the open, so the flag is cleared and the other status
    // flags are kept.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    // With AutoCloseHandle the QFile closes the descriptor once opened; up to this point each
    // failure path has to close it itself.
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw Error(Error::Kind::unreadable, path, file->errorString());
    }
    return file;
}

QByteArray readAll(const QString& path, qint64 sizeLimit, const QString& kind)
{
    const std::unique_ptr<QFile> file = open(path, sizeLimit, kind);
    // One byte past the limit tells a file that grew since it was checked.
    const qint64 known = file->size();
    // With a limit of 100 and a known size of 40 this asks for 41 bytes; receiving all 41 shows
    // growth and starts the loop below.
    QByteArray data = file->read(std::min(sizeLimit, std::max<qint64>(known, 0)) + 1);
    if (file->error() != QFileDevice::NoError)
        throw Error(Error::Kind::unreadable, path, file->errorString());
    if (data.size() <= sizeLimit && data.size() > known) {
        // Read on past the size first seen, still bounded.
        while (data.size() <= sizeLimit) {
            // The request shrinks as data grows, so at most one byte beyond the limit is ever
            // held: after 41 bytes with a limit of 100, it asks for 60.
            const QByteArray more = file->read(sizeLimit + 1 - data.size());
            if (more.isEmpty())
                break;
            data += more;
        }
    }
    if (data.size() > sizeLimit)
        throw Error(Error::Kind::tooLarge, path, kind, sizeLimit);
    return data;
}

void check(const QString& path, qint64 sizeLimit, const QString& kind)
{
    // The returned file is dropped and closed immediately; the only outcome is whether open
    // throws.
    open(path, sizeLimit, kind);
}

} // namespace HV::RegularFileReading
