#include "HVCore/Foundation/UnnamedFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace HV::UnnamedFile {

int open(const QByteArray& folder, int flags, mode_t mode)
{
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folder.constData(), O_TMPFILE | flags | O_CLOEXEC, mode);
}

bool name(int descriptor, const QByteArray& path)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace HV::UnnamedFile
