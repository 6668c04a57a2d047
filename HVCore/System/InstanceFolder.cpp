/*
 * Picks one folder for the process, by owner and permission bits, and opens files in it. path()
 * runs the choice once and keeps the result, even when there is none. filePath() turns a missing
 * folder into an empty path, which openFile() refuses with ENOENT, so callers can chain the two
 * and test only the descriptor.
 */
#include "HVCore/System/InstanceFolder.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t writableByOthers = S_IWGRP | S_IWOTH;

// The status of a real folder at the path itself, a link never followed.
std::optional<struct stat> folderStatus(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return status;
}

std::optional<QString> chooseFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    std::optional<QString> chosen = InstanceFolder::Internals::choose(
        qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(), cache,
        ApplicationSetup::shared().applicationIdentifier());
    if (chosen) {
        HVLog([&] { return QStringLiteral("The instances meet in ") + *chosen + QStringLiteral("."); });
    } else {
        HVLog("No folder is closed to other users for the instances' lock and socket; they are not made.");
    }
    return chosen;
}

} // namespace

// Reading by others is allowed: mode 0755 passes, while 0775 fails on the group's write bit.
bool InstanceFolder::Internals::isClosedToOthers(const QString& path)
{
    const std::optional<struct stat> status = folderStatus(path);
    return status && status->st_uid == ::getuid() && (status->st_mode & writableByOthers) == 0;
}

bool InstanceFolder::Internals::keepsEntriesSafe(const QString& path)
{
    const std::optional<struct stat> status = folderStatus(path);
    if (!status || (status->st_uid != ::getuid() && status->st_uid != 0))
        return false;
    // The sticky bit lets only a file's owner, the folder's owner or root rename or remove an
    // entry, so a root-owned folder of mode 1777 passes although anyone may write there.
    return (status->st_mode & writableByOthers) == 0 || (status->st_mode & S_ISVTX) != 0;
}

std::optional<QString> InstanceFolder::Internals::privateFolder(const QString& parent, const QString& name)
{
    if (!keepsEntriesSafe(parent))
        return std::nullopt;
    const QString path = QDir::cleanPath(parent + QLatin1Char('/') + name);
    const QByteArray encoded = QFile::encodeName(path);
    // An existing entry is no failure here, since an earlier instance may have made the folder.
    // The status read afterwards decides whether it can be used, and because it comes from lstat,
    // a link at the name is refused.
    if (::mkdir(encoded.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return std::nullopt;
    const std::optional<struct stat> status = folderStatus(path);
    if (!status || status->st_uid != ::getuid())
        return std::nullopt;
    // The mask covers the set-id and sticky bits too, so the mode ends as exactly 0700. The umask
    // can also have taken bits from a new folder. The owner was checked before, so only the user's
    // own folder is changed.
    if ((status->st_mode & 07777) != S_IRWXU && ::chmod(encoded.constData(), S_IRWXU) != 0)
        return std::nullopt;
    return path;
}

std::optional<QString> InstanceFolder::Internals::choose(const QString& runtimeDirectory,
                                                        const QString& systemTemporaryDirectory,
                                                        const QString& cacheDirectory,
                                                        const QString& applicationIdentifier)
{
    for (const QString& folder : {runtimeDirectory, systemTemporaryDirectory}) {
        if (QDir::isAbsolutePath(folder) && isClosedToOthers(folder))
            return QDir::cleanPath(folder);
    }
    // The user number keeps the users of a shared temp folder apart: user 1000 gets a name ending
    // in "-instances-1000".
    const QString name = applicationIdentifier + QStringLiteral("-instances-") + QString::number(::getuid());
    if (QDir::isAbsolutePath(systemTemporaryDirectory)) {
        // A refusal here is not final; the cache folder is tried next.
        if (std::optional<QString> folder = privateFolder(systemTemporaryDirectory, name))
            return folder;
    }
    if (QDir::isAbsolutePath(cacheDirectory) && QDir().mkpath(cacheDirectory))
        return privateFolder(cacheDirectory, name);
    return std::nullopt;
}

std::optional<QString> InstanceFolder::path()
{
    // Thread-safe one-time choice.
    static const std::optional<QString> chosen = chooseFolder();
    return chosen;
}

QString InstanceFolder::filePath(const QString& name)
{
    const std::optional<QString> folder = path();
    return folder ? *folder + QLatin1Char('/') + name : QString();
}

int InstanceFolder::openFile(const QString& path)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}
