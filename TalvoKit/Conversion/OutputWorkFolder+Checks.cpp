#include "TalvoKit/Conversion/OutputWorkFolder+Internal.h"

#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/CharacterExtensions.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace OutputWorkFolderSupport;

QString untoldFilesText()
{
    return kitText(QStringLiteral("the volume does not tell its files apart, so the output cannot be put at its name safely"),
                   {});
}

// Why the volume of the folder cannot be counted on to tell its files apart
// by their identity, as the placing of the output and the letting go of the
// claimed file do (none when it can): two empty files made in the folder
// must differ from each other and from the folder, each the file of its
// name. A FAT volume through FUSE that numbers each file by its first
// cluster gives every empty file the same number.
std::optional<QString> untoldFilesProblem(int folder)
{
    struct stat held {};
    if (::fstat(folder, &held) != 0)
        return errorText(errno);
    QByteArray names[2];
    struct stat made[2] {};
    std::optional<QString> problem;
    for (int index = 0; index < 2 && !problem; ++index) {
        const QByteArray name = QFile::encodeName(randomName());
        const int file = ::openat(folder, name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            problem = errorText(errno);
            break;
        }
        names[index] = name;
        struct stat there {};
        if (::fstat(file, &made[index]) != 0 || ::fstatat(folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0
            || !isSameFile(made[index], there) || isSameFile(made[index], held)
            || (index > 0 && isSameFile(made[0], made[index])))
            problem = untoldFilesText();
        ::close(file);
    }
    // Both stay until both are looked at, so that the second cannot take
    // the number of the first.
    for (const QByteArray& name : names) {
        if (!name.isEmpty())
            ::unlinkat(folder, name.constData(), 0);
    }
    return problem;
}

} // namespace

namespace OutputWorkFolderSupport {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString kitText(const QString& key, const QVariantList& arguments)
{
    return Localized(key, arguments, HV::Bundle::talvoKit());
}

QString randomName()
{
    QString name = OutputWorkFolder::namePrefix();
    for (int index = 0; index < 16; ++index)
        name += HV::Character::randomLetterOrNumberCharacter();
    return name;
}

// Whether the folder at the name is the one held, told by what it holds
// rather than by its identity (which is what may be in doubt): a mark made
// through the descriptor is seen through the name. Where no mark can be
// made, by its identity.
bool holdsAtName(int parent, const QByteArray& name, int folder)
{
    const QByteArray mark = QFile::encodeName(randomName());
    const int made = ::openat(folder, mark.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made < 0)
        return isNamed(parent, name, folder);
    ::close(made);
    bool seen = false;
    if (const int named = ::openat(parent, name.constData(), folderFlags); named >= 0) {
        struct stat status {};
        seen = ::fstatat(named, mark.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
        ::close(named);
    }
    ::unlinkat(folder, mark.constData(), 0);
    return seen;
}

// Whether a link can be made in the folder: tried with a probe of a name
// of its own, which goes at once. A volume that keeps no links (FAT) refuses
// it as not permitted or not supported.
bool takesLinks(int folder)
{
    const QByteArray probe = QFile::encodeName(randomName());
    if (::symlinkat("probe", folder, probe.constData()) == 0) {
        ::unlinkat(folder, probe.constData(), 0);
        return true;
    }
    return errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS;
}

// Why a work folder just made at the name in the destination cannot be
// used (none when it can): the first check it fails, in words. It must be
// locked by this run, still be the folder of its name and tell itself apart
// from the destination folder, be the user's own, be made private (a volume
// that keeps no modes refuses the change or takes it without keeping it:
// the mode it has then says who else may write into it), and its volume
// must tell files apart.
std::optional<QString> unusableBecause(int destination, const QByteArray& name, int folder, Reach& reach)
{
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0)
        return kitText(QStringLiteral("its work folder cannot be locked (%@)"), {errorText(errno)});
    struct stat status {};
    struct stat parent {};
    if (::fstat(folder, &status) != 0 || ::fstat(destination, &parent) != 0)
        return errorText(errno);
    if (!isNamed(destination, name, folder)) {
        if (holdsAtName(destination, name, folder))
            return untoldFilesText();
        return kitText(QStringLiteral("something else took the place of its work folder"), {});
    }
    if (isSameFile(status, parent))
        return untoldFilesText();
    if (status.st_uid != ::geteuid())
        return kitText(QStringLiteral("its work folder there is not the user's own"), {});
    if (::fchmod(folder, 0700) != 0) {
        const int error = errno;
        if (error != EPERM && error != ENOSYS && error != EOPNOTSUPP)
            return kitText(QStringLiteral("its work folder cannot be made private (%@)"), {errorText(error)});
    }
    if (::fstat(folder, &status) != 0)
        return errorText(errno);
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        reach = Reach::userAlone;
    else
        reach = takesLinks(folder) ? Reach::others : Reach::othersWithoutLinks;
    return untoldFilesProblem(folder);
}

// Moves a folder onto a name that is free, never over what stands there.
// Where the volume takes no such move (FUSE file systems of the older kind
// refuse its flag), the name is looked at first: a folder moved onto a name
// then replaces at most an empty folder made there in between.
int moveFolderOntoFreeName(int from, const QByteArray& fromName, int to, const QByteArray& name)
{
    if (::renameat2(from, fromName.constData(), to, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return -1;
    struct stat there {};
    if (::fstatat(to, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT)
        return -1;
    return ::renameat(from, fromName.constData(), to, name.constData());
}

} // namespace OutputWorkFolderSupport
