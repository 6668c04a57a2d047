#pragma once

#include <fcntl.h>

namespace HV {

// How a folder is opened to be reached through its descriptor: for reading,
// only when it is a folder, never through a symbolic link at its name (a
// link put there would lead elsewhere), and closed in the programs the
// process starts. Where the folders above a name are the process's own and
// may be reached through a link, without O_NOFOLLOW.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace HV
