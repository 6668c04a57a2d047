#include "HVCore/Foundation/AtomicFileWriter.h"

#include "HVCore/Foundation/UnnamedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HV::FileSaving {

namespace {

QString cause(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

const QString noFolder = QStringLiteral("the destination folder no longer exists");

// The temporary file's name: a dot, the start of the path's name (enough to
// tell whose it is) and the random part. The path's name may take all the
// bytes a name can have, so the temporary one never grows with it.
QByteArray temporaryName(const QString& fileName)
{
    constexpr qsizetype longestStart = 32;
    QString start = fileName;
    while (QFile::encodeName(start).size() > longestStart) {
        start.chop(1);
        if (!start.isEmpty() && start.back().isHighSurrogate())
            start.chop(1);
    }
    return '.' + QFile::encodeName(start) + ".XXXXXX";
}

// The template's random part filled in, for a name that is made by a link.
QByteArray randomName(QByteArray name)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (qsizetype index = name.size() - 6; index < name.size(); ++index)
        name[index] = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name;
}

} // namespace

// Written with the system's calls: Qt's file classes report a short write
// (the disk filling up, a size limit) as "Unknown error".
AtomicFileWriter::AtomicFileWriter(QString path) : m_path(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

std::optional<QString> AtomicFileWriter::open()
{
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return noFolder;
    m_temporary = QFile::encodeName(folder) + '/' + temporaryName(target.fileName());
    // A file without a name first, so that a writer killed before its commit
    // leaves nothing in the folder; it gets its name only at the commit.
    // Where the folder's file system makes no unnamed files, or /proc is
    // missing, the file is made under its temporary name at once.
    m_descriptor = UnnamedFile::open(QFile::encodeName(folder), O_RDWR, 0600);
    m_unnamed = m_descriptor >= 0;
    if (!m_unnamed)
        m_descriptor = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_descriptor < 0) {
        const int code = errno;
        m_temporary.clear();
        return code == ENOENT ? noFolder : cause(code);
    }
    struct stat earlier {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(m_path).constData(), &earlier) == 0) {
        mode = earlier.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // A volume that keeps no modes (FAT) gives its files the mode of its
    // mount, whatever is asked.
    if (::fchmod(m_descriptor, mode) != 0 && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
        return failed(errno);
    return std::nullopt;
}

std::optional<QString> AtomicFileWriter::write(const QByteArray& data)
{
    return writeAt(m_end, data);
}

std::optional<QString> AtomicFileWriter::writeAt(qint64 offset, const QByteArray& data)
{
    if (m_descriptor < 0)
        return cause(EBADF);
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t result = ::pwrite(m_descriptor, data.constData() + written, size_t(data.size() - written),
                                        off_t(offset + written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        written += result;
    }
    m_end = std::max(m_end, offset + qint64(data.size()));
    return std::nullopt;
}

std::optional<QString> AtomicFileWriter::commit()
{
    if (m_descriptor < 0)
        return cause(EBADF);
    if (::fsync(m_descriptor) != 0 && errno != EINVAL)
        return failed(errno);
    if (m_unnamed) {
        // The name is given just before the move over the path.
        const QByteArray pattern = m_temporary;
        m_temporary.clear();
        for (int attempt = 0; m_temporary.isEmpty(); ++attempt) {
            const QByteArray name = randomName(pattern);
            if (UnnamedFile::name(m_descriptor, name)) {
                m_temporary = name;
                continue;
            }
            const int code = errno;
            if (code != EEXIST || attempt == 100)
                return failed(code == ENOENT && !QFileInfo(QFileInfo(m_path).absolutePath()).isDir() ? -1 : code);
        }
        m_unnamed = false;
    }
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0)
        return failed(errno);
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int code = errno;
        return failed(code == ENOENT && !QFileInfo(QFileInfo(m_path).absolutePath()).isDir() ? -1 : code);
    }
    m_temporary.clear();
    return std::nullopt;
}

std::optional<QString> AtomicFileWriter::failed(int code)
{
    discard();
    return code < 0 ? noFolder : cause(code);
}

void AtomicFileWriter::discard()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.isEmpty() && !m_unnamed)
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    m_unnamed = false;
}

} // namespace HV::FileSaving
