/*
 * Reads a path's device, inode and file type from the system, to be compared later with the status
 * of a file.
 */
#include "TalvoKit/Media/FileIdentity.h"

#include <QFile>

#include <sys/stat.h>

std::optional<FileIdentity> FileIdentity::of(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(encoded.constData(), &status) != 0)
        return std::nullopt;
    const bool link = S_ISLNK(status.st_mode);
    // For a link, stat() overwrites the link's own status with that of its target, so only the
    // flag still tells of the link.
    if (link && ::stat(encoded.constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino), quint32(status.st_mode & S_IFMT), link};
}

bool FileIdentity::isFileOf(const struct stat& status) const
{
    return quint64(status.st_dev) == device && quint64(status.st_ino) == inode
           && quint32(status.st_mode & S_IFMT) == type;
}

bool FileIdentity::isRegularFile() const
{
    return S_ISREG(type);
}
