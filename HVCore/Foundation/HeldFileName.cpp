/*
 * Compares a descriptor's file with a name's current entry by device and inode.
 */
#include "HVCore/Foundation/HeldFileName.h"

#include <sys/stat.h>

namespace HV::HeldFileName {

bool isSameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool isAt(int descriptor, int folder, const QByteArray& name)
{
    struct stat held {};
    struct stat there {};
    // The link count reaches zero once the file's last name is removed, even while it stays open.
    return descriptor >= 0 && ::fstat(descriptor, &held) == 0 && held.st_nlink > 0
           && ::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile(held, there);
}

} // namespace HV::HeldFileName
