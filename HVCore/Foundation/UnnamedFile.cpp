/*
 * Makes a file with O_TMPFILE and later links it to a path through its /proc/self/fd entry; open
 * and openIn share one helper, which checks that folder first.
 */
#include "HVCore/Foundation/UnnamedFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace HV::UnnamedFile {

namespace {

int openUnnamed(int folder, const QByteArray& path, int flags, mode_t mode)
{
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, path.constData(), O_TMPFILE | flags | O_CLOEXEC, mode);
}

} // namespace

int open(const QByteArray& folder, int flags, mode_t mode)
{
    return openUnnamed(AT_FDCWD, folder, flags, mode);
}

int openIn(int folder, int flags, mode_t mode)
{
    return openUnnamed(folder, QByteArrayLiteral("."), flags, mode);
}

bool name(int descriptor, const QByteArray& path)
{
    return nameIn(descriptor, AT_FDCWD, path);
}

bool nameIn(int descriptor, int folder, const QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
    // AT_SYMLINK_FOLLOW is needed because the /proc entry is a symbolic link: without it linkat
    // would act on that link and not on the open file.
    return ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace HV::UnnamedFile
