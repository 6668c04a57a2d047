/*
 * Gives writers a private way to an output whose work folder other users may change, then brings
 * the result out. prepareSharedOutput() comes first and picks one of two routes. A file output is
 * kept as a held descriptor that writers reach through links; placeSharedFile() takes in what was
 * rewritten and renames the file to the output's name. A folder output is built in a private
 * folder, and copyInSharedFolder() copies it into the work folder. removePrivateOutput() clears
 * the state of both routes. The copying helpers report failure by false and errno, the members
 * that prepare and place by throwing.
 */
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/OutputWorkFolder+Internal.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DescriptorLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// The work folder of a volume where other users may still write into it
// once it is made private (it keeps no modes) and links can be made: no
// writer opens a name there that someone else could have made or replaced.

namespace {

using namespace OutputWorkFolderSupport;

// With O_EXCL the open fails with EEXIST over whatever stands at the name, a dangling link
// included, so the file opened is one this call made.
constexpr int newFileFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC;

// Never returns, so the callers go on as if the step had worked. Descriptors they opened must be
// closed, and errno read, before this is called.
[[noreturn]] void failCreating(const QString& output, const QString& folder, const QString& cause)
{
    throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."), {output, folder, cause}));
}

QString replacedText()
{
    return kitText(QStringLiteral("something else took the place of the output in its work folder"), {});
}

} // namespace

namespace OutputWorkFolderSupport {

// Calls copyEntries() for a folder, which calls back here for each name, so a tree is copied depth
// first. A failure stops the walk and leaves what was already made in place for the caller to
// remove.
bool copyEntry(int fromParent, const char* fromName, int toParent, const char* toName, CopiedModes modes)
{
    struct stat status {};
    if (::fstatat(fromParent, fromName, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const bool folder = S_ISDIR(status.st_mode);
    if (!folder && !S_ISREG(status.st_mode))
        return true;
    const mode_t mode = modes == CopiedModes::sources ? mode_t(status.st_mode & 0777) : mode_t(folder ? 0700 : 0600);
    const int source = ::openat(fromParent, fromName, folder ? folderFlags : O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int target = -1;
    // The owner's bits are added so that a folder its source keeps read-only can still be filled:
    // 0555 is made as 0755, less the umask.
    if (source >= 0 && folder)
        target = ::mkdirat(toParent, toName, mode | S_IRWXU) == 0 ? ::openat(toParent, toName, folderFlags) : -1;
    else if (source >= 0)
        target = ::openat(toParent, toName, newFileFlags, mode);
    const bool copied = target >= 0 && (folder ? copyEntries(source, target, modes) : copyFileOnto(source, target));
    closeKeepingError({source, target});
    return copied;
}

bool copyEntries(int from, int to, CopiedModes modes)
{
    // The names are taken whole first: what is made in a folder copied into
    // itself is not read again.
    const QList<QByteArray> names = entryNames(from);
    // No names is success for an empty folder, but a failure when the descriptor is not a folder
    // at all.
    if (names.isEmpty()) {
        struct stat status {};
        if (::fstat(from, &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
    }
    for (const QByteArray& name : names) {
        if (!copyEntry(from, name.constData(), to, name.constData(), modes))
            return false;
    }
    return true;
}

bool copyFileOnto(int from, int to)
{
    // Size and times are taken once, before any reading, since reading may itself move the
    // source's access time.
    struct stat status {};
    if (::fstat(from, &status) != 0)
        return false;
    // Asked again of the open descriptor, as the name may have come to mean something else since
    // copyEntry() looked at it.
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // Emptied first so that a shorter copy leaves no tail of older content, and set to the start
    // because the writes below go to the target's own position.
    if (::ftruncate(to, 0) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
        return false;
    off_t offset = 0;
    while (offset < status.st_size) {
        // sendfile() moves the offset itself, while the fallback must add to it by hand. Where the
        // fallback serves, an unchanged file of 100000 bytes goes in two rounds, 65536 and then
        // 34464.
        ssize_t sent = ::sendfile(to, from, &offset, size_t(status.st_size - offset));
        if (sent < 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A volume that takes no copy in the kernel: read and written.
            char buffer[1 << 16];
            const ssize_t read = ::pread(from, buffer, sizeof buffer, offset);
            sent = read > 0 ? ::write(to, buffer, size_t(read)) : read;
            if (sent > 0 && sent != read) {
                errno = EIO;
                return false;
            }
            if (sent > 0)
                offset += sent;
        }
        // Nothing was written and the offset has not moved, so the same stretch is tried again.
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            return false;
        // The source ended before the size read at the start. Without this the loop would never
        // finish.
        if (sent == 0) {
            errno = EIO;
            return false;
        }
    }
    // The user's own attributes where both volumes keep them; the times last.
    const ssize_t length = ::flistxattr(from, nullptr, 0);
    QByteArray names(length > 0 ? length : 0, '\0');
    const ssize_t listed = length > 0 ? ::flistxattr(from, names.data(), size_t(names.size())) : 0;
    // Each name in the list ends with a null byte, so "user.a", "user.b" splits into those two and
    // an empty last part, which the prefix test drops. Attributes are a best effort: one that
    // changes size between the two reads, or that the target refuses, is passed over.
    for (const QByteArray& name : names.left(listed > 0 ? listed : 0).split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const ssize_t size = ::fgetxattr(from, name.constData(), nullptr, 0);
        QByteArray value(size > 0 ? size : 0, '\0');
        if (size >= 0 && ::fgetxattr(from, name.constData(), value.data(), size_t(value.size())) == size)
            ::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0);
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    return ::futimens(to, times) == 0 || errno == EPERM;
}

} // namespace OutputWorkFolderSupport

// Both link names lie in `linkFolder`. For a folder output the handed name becomes the real folder
// and the other a link to it; for a file output both become links to the folders that hold the
// file's private names.
void OutputWorkFolder::prepareSharedOutput(bool outputIsFolder, int linkFolder, const QByteArray& link,
                                           const QByteArray& handedLink)
{
    m_shared = true;
    if (outputIsFolder) {
        // Written in the private folder at the handed writers' path (where
        // its builder may have made it already), which the other writers'
        // path leads to, copied in once finished.
        ::unlinkat(linkFolder, handedLink.constData(), 0);
        // The unlink above takes away a file or link but not a folder, so EEXIST can mean the
        // builder's own folder. The check that follows accepts it only if it is a real folder of
        // this user.
        if (::mkdirat(linkFolder, handedLink.constData(), 0700) != 0 && errno != EEXIST)
            failCreating(m_outputName, m_destinationFolderPath, errorText(errno));
        struct stat status {};
        if (::fstatat(linkFolder, handedLink.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode)
            || status.st_uid != ::geteuid())
            failCreating(m_outputName, m_destinationFolderPath, errorText(ENOTDIR));
        removeEntry(linkFolder, link.constData());
        // The target is a bare name, so it resolves beside the link, inside the link folder.
        if (::symlinkat(handedLink.constData(), linkFolder, link.constData()) != 0)
            failCreating(m_outputName, m_destinationFolderPath, errorText(errno));
        m_privateOutputFolder = m_handedLinkPath;
        return;
    }
    removeStaged(QFileInfo(m_linkPath).fileName());
    // The file is made anew under a name of its own, never through a link;
    // its writers reach it by its descriptor, under the output's name.
    int file = -1;
    int error = EEXIST;
    // Only a name already taken is worth another random one; any other error ends the loop at
    // once.
    for (int attempt = 0; attempt < 8 && file < 0 && error == EEXIST; ++attempt) {
        const QByteArray name = QFile::encodeName(randomName());
        file = ::openat(m_folder, name.constData(), newFileFlags, 0600);
        error = errno;
        if (file >= 0)
            m_workFileName = name;
    }
    if (file < 0)
        failCreating(m_outputName, m_destinationFolderPath, errorText(error));
    m_workFile = DescriptorLink::make(file, m_outputName);
    if (!m_workFile) {
        ::unlinkat(m_folder, m_workFileName.constData(), 0);
        failCreating(m_outputName, m_destinationFolderPath,
                     kitText(QStringLiteral("other users may write into its work folder there, and the output cannot be "
                                            "given a name of this process's own"),
                             {}));
    }
    // The links lead to the folder around each private path, not to the file, so a writer that
    // adds the output's name to its link arrives at the private name.
    const QByteArray target = QFile::encodeName(QFileInfo(m_workFile->path()).absolutePath());
    const QByteArray handedTarget = QFile::encodeName(QFileInfo(m_workFile->handedPath()).absolutePath());
    ::unlinkat(linkFolder, link.constData(), 0);
    ::unlinkat(linkFolder, handedLink.constData(), 0);
    if (::symlinkat(target.constData(), linkFolder, link.constData()) != 0
        || ::symlinkat(handedTarget.constData(), linkFolder, handedLink.constData()) != 0)
        failCreating(m_outputName, m_destinationFolderPath, errorText(errno));
}

// The numbers are not duplicated, so they hold good only while this object keeps them open.
QList<int> OutputWorkFolder::descriptors() const
{
    QList<int> held;
    if (m_folder >= 0)
        held.append(m_folder);
    if (m_workFile)
        held.append(m_workFile->descriptor());
    return held;
}

// The flag is true just when the path is the private one made for a held work file.
OutputWorkFolder::ReadBackPath OutputWorkFolder::readBackPath() const
{
    if (m_workFile)
        return {m_workFile->path(), true};
    return {m_writerPath, false};
}

// A private name that is still a link means the writer wrote through it and there is nothing to
// take in. A regular file there means the writer replaced the link, as saving by rename does; its
// bytes go into the held file, whose identity placeSharedFile() relies on. If both names were
// replaced, the second copy overwrites the first.
void OutputWorkFolder::adoptRewrittenOutput()
{
    if (!m_workFile)
        return;
    const int held = m_workFile->descriptor();
    bool adopted = false;
    for (const QString& privatePath : {m_workFile->path(), m_workFile->handedPath()}) {
        const QByteArray privateName = QFile::encodeName(privatePath);
        struct stat there {};
        if (::lstat(privateName.constData(), &there) != 0)
            failCreating(m_outputName, m_destinationFolderPath, errorText(errno));
        if (S_ISLNK(there.st_mode))
            continue;
        if (!S_ISREG(there.st_mode))
            failCreating(m_outputName, m_destinationFolderPath, errorText(EINVAL));
        const int written = ::open(privateName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        const bool copied = written >= 0 && copyFileOnto(written, held);
        // Saved before the close, which may change errno.
        const int error = errno;
        if (written >= 0)
            ::close(written);
        if (!copied)
            failCreating(m_outputName, m_destinationFolderPath, errorText(error));
        adopted = true;
    }
    if (adopted && !m_workFile->restore())
        failCreating(m_outputName, m_destinationFolderPath, errorText(errno));
}

// Needs the work file that prepareSharedOutput() makes for a file output.
void OutputWorkFolder::placeSharedFile()
{
    const int held = m_workFile->descriptor();
    // What a writer made anew under a private name is the finished output.
    adoptRewrittenOutput();
    // The kit's file must still be the one at its name in the work folder
    // before it is moved, and be the one at the output's name after.
    struct stat made {};
    struct stat named {};
    if (::fstat(held, &made) != 0 || ::fstatat(m_folder, m_workFileName.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || !isSameFile(made, named))
        failCreating(m_outputName, m_destinationFolderPath, replacedText());
    const QByteArray name = QFile::encodeName(m_outputName);
    if (::renameat(m_folder, m_workFileName.constData(), m_destinationFolder, name.constData()) != 0)
        failCreating(m_outputName, m_destinationFolderPath, errorText(errno));
    // Cleared so that a failed look does not leave the status from before the move to be judged
    // below.
    named = {};
    if (::fstatat(m_destinationFolder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !isSameFile(made, named)) {
        // Put in its place in the moment between: it goes again, itself.
        if (!S_ISDIR(named.st_mode))
            ::unlinkat(m_destinationFolder, name.constData(), 0);
        failCreating(m_outputName, m_destinationFolderPath, replacedText());
    }
}

// Returns the random name, in the work folder, of a finished copy that has yet to be moved to the
// output's name. Its folders are made 0700 and its files 0600, whatever modes the private ones
// have.
QByteArray OutputWorkFolder::copyInSharedFolder()
{
    const QByteArray written = QFile::encodeName(QDir(m_privateOutputFolder).filePath(m_outputName));
    const int from = ::open(written.constData(), folderFlags);
    if (from < 0)
        failCreating(m_outputName, m_destinationFolderPath, errorText(errno));
    QByteArray name;
    int error = EEXIST;
    for (int attempt = 0; attempt < 8 && name.isEmpty() && error == EEXIST; ++attempt) {
        const QByteArray tried = QFile::encodeName(randomName());
        if (::mkdirat(m_folder, tried.constData(), 0700) == 0)
            name = tried;
        error = errno;
    }
    const int to = name.isEmpty() ? -1 : ::openat(m_folder, name.constData(), folderFlags);
    struct stat status {};
    // Between making the folder and opening it, another user could have put a different one at the
    // name; the owner of the opened folder tells, before anything is copied into it.
    const bool own = to >= 0 && ::fstat(to, &status) == 0 && status.st_uid == ::geteuid();
    const bool copied = own && copyEntries(from, to, CopiedModes::own);
    error = errno;
    ::close(from);
    if (to >= 0)
        ::close(to);
    if (!name.isEmpty() && to < 0)
        failCreating(m_outputName, m_destinationFolderPath, replacedText());
    if (to >= 0 && !own)
        failCreating(m_outputName, m_destinationFolderPath, replacedText());
    if (!copied)
        failCreating(m_outputName, m_destinationFolderPath, errorText(error));
    return name;
}

void OutputWorkFolder::removePrivateOutput()
{
    if (!m_privateOutputFolder.isEmpty()) {
        // The member is emptied before the removal, so a second call finds nothing to do.
        const QString folder = std::exchange(m_privateOutputFolder, {});
        // isDir() follows links, so a link to a folder must be ruled out separately.
        if (const QFileInfo made(folder); made.isDir() && !made.isSymLink())
            HV::TreeRemoval::removeTree(folder);
    }
    if (m_workFile) {
        // What writers left beside the private name goes with it.
        const QString folder = QFileInfo(m_workFile->path()).absolutePath();
        const int opened = ::open(QFile::encodeName(folder).constData(), folderFlags);
        if (opened >= 0) {
            const QString own = QFileInfo(m_workFile->path()).fileName();
            // Hidden and System are asked for so that dot files, dangling links and special files
            // are listed too.
            for (const QString& entry :
                 QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                if (entry != own)
                    removeEntry(opened, QFile::encodeName(entry).constData());
            }
            ::close(opened);
        }
        m_workFile.reset();
    }
}
