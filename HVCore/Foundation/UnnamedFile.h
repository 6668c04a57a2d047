#pragma once

#include <QByteArray>

#include <sys/types.h>

// A file made in a folder without a name, so that nobody sees it before it
// is ready (and nothing is left of it if the process dies first), and named
// only then. Any thread.
namespace HV::UnnamedFile {

// A new file in the folder, without a name, open with the flags (O_WRONLY or
// O_RDWR; close-on-exec is added) and the mode; -1 with errno set where it
// cannot be made. A folder whose file system makes no unnamed files gives
// EOPNOTSUPP (or EISDIR, EINVAL), and so does a system without /proc, through
// which such a file is named.
int open(const QByteArray& folder, int flags, mode_t mode);

// The same in the folder open at the descriptor.
int openIn(int folder, int flags, mode_t mode);

// Gives the unnamed file open at the descriptor the path as its name; false,
// with errno set, when that fails (EEXIST when anything stands at the path).
bool name(int descriptor, const QByteArray& path);
// The same for a name in the folder open at the descriptor `folder`.
bool nameIn(int descriptor, int folder, const QByteArray& name);

} // namespace HV::UnnamedFile
