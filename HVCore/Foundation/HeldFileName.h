#pragma once

#include <QByteArray>

#include <fcntl.h>

struct stat;

// Whether a file held open is still the one its name names: the checks made
// right before a name is trusted again (handed to another program, bound,
// removed), where someone may have moved the file away and put another at
// the name. Any thread.
namespace HV::HeldFileName {

// Whether the two statuses are of one file: the same device and inode.
bool isSameFile(const struct stat& one, const struct stat& other);

// Whether the file open at the descriptor is still at the name in the folder
// open at `folder` (AT_FDCWD: the name is a path): the name's own entry, a
// symbolic link there not followed, is that file, and the file has not been
// removed since.
bool isAt(int descriptor, int folder, const QByteArray& name);

} // namespace HV::HeldFileName
