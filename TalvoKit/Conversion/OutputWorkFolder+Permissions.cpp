#include "TalvoKit/Conversion/OutputWorkFolder.h"

#include "TalvoKit/Conversion/OutputWorkFolder+Internal.h"

#include "HVCore/Logging/HVLog.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace OutputWorkFolderSupport;

namespace {

// Deeper than any folder an output of the kit holds.
constexpr int deepestFolder = 16;

// The bits a folder keeps: its owner's all, the group's and others' where
// the sources let them read.
mode_t folderMask(mode_t permissions)
{
    mode_t mask = 0700;
    if (permissions & S_IRGRP)
        mask |= 0070;
    if (permissions & S_IROTH)
        mask |= 0007;
    return mask;
}

// Limits the entry open at `descriptor` (and, for a folder, what it holds);
// false when a mode could not be set.
bool limit(int descriptor, mode_t permissions, int depth)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return true;
    const mode_t kept = S_ISDIR(status.st_mode) ? folderMask(permissions) : (permissions & 0777);
    const mode_t mode = status.st_mode & 07777 & (kept | ~mode_t(0777));
    bool done = mode == (status.st_mode & 07777) || ::fchmod(descriptor, mode) == 0;
    if (!S_ISDIR(status.st_mode) || depth >= deepestFolder)
        return done;
    const int listing = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    DIR* const entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return false;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const int inner =
            ::openat(::dirfd(entries), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (inner < 0)
            continue; // a link, or what went meanwhile
        done = limit(inner, permissions, depth + 1) && done;
        ::close(inner);
    }
    ::closedir(entries);
    return done;
}

} // namespace

void OutputWorkFolder::limitPermissions(mode_t permissions)
{
    if (m_folder < 0 || (permissions & 0777) == 0777)
        return;
    const int output = ::openat(m_folder, QFile::encodeName(m_outputName).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (output < 0)
        return; // the commit says why there is nothing to put at the name
    if (!limit(output, permissions, 0))
        HVLog([&] {
            return QStringLiteral("The output ") + m_outputName + QStringLiteral(" in ") + m_destinationFolderPath
                   + QStringLiteral(" keeps modes the sources do not grant: the volume sets its own.");
        });
    ::close(output);
}
