#include "HVCore/Foundation/FileSaving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

// Written with the system's calls: Qt's file classes report a short write
// (the disk filling up, a size limit) as "Unknown error".
std::optional<QString> saveAtomically(const QString& path, const QByteArray& data)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("the destination folder no longer exists");
    QByteArray temporary = QFile::encodeName(QDir(folder).filePath(QLatin1Char('.') + target.fileName()))
                           + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return cause(errno);
    const auto fail = [&](int code) {
        ::close(descriptor);
        ::unlink(temporary.constData());
        return std::optional<QString>(cause(code));
    };
    // The permissions an earlier file had, else those a new file gets.
    struct stat earlier {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(path).constData(), &earlier) == 0) {
        mode = earlier.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(descriptor, mode) != 0)
        return fail(errno);
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t result = ::write(descriptor, data.constData() + written, size_t(data.size() - written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        written += result;
    }
    if (::fsync(descriptor) != 0 && errno != EINVAL)
        return fail(errno);
    if (::close(descriptor) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return cause(code);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return cause(code);
    }
    return std::nullopt;
}

} // namespace HV::FileSaving
