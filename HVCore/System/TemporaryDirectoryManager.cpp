#include "HVCore/System/TemporaryDirectoryManager.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Foundation/HeldFileName.h"
#include "HVCore/Foundation/TreeRemoval.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The running program's identifier (the implicit start-up runs when the
// library has not been started yet).
QString applicationIdentifier()
{
    return ApplicationSetup::shared().applicationIdentifier();
}

QString errorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Whether the descriptor is a real folder of the user's own, which is made
// closed to others (0700) when it is not.
bool makeOwnFolderPrivate(int descriptor)
{
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    return (status.st_mode & 07777) == S_IRWXU || ::fchmod(descriptor, S_IRWXU) == 0;
}

// The folder at the path itself (a link there is not followed) when it is a
// real folder of the user's own, made private; -1 otherwise.
int openOwnFolder(const QByteArray& path)
{
    const int descriptor = ::open(path.constData(), folderFlags);
    if (descriptor < 0)
        return -1;
    if (!makeOwnFolderPrivate(descriptor)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

using PrivateFolder = TemporaryDirectoryManager::Internals::PrivateFolder;

// Whether the descriptor is still the entry of the name in the parent.
bool isNamed(int parent, const char* name, int descriptor)
{
    return HV::HeldFileName::isAt(descriptor, parent, QByteArray(name));
}

// What the process made and removes when it ends (a child forked from it
// that ends leaves them): never destroyed, as the removal runs after the
// statics that were made before it went.
struct Made final
{
    pid_t owner = 0;
    PrivateFolder folder;
    int parent = -1; // for a run folder, the shared folder; else unused
    QByteArray name; // its name in the parent; else its whole path
};
Made* madeRunFolder = nullptr;
Made* madeBeside = nullptr;

void removeRunFolderAtExit()
{
    const Made* made = madeRunFolder;
    if (!made || made->owner != ::getpid())
        return;
    HV::TreeRemoval::removeContents(made->folder.descriptor);
    if (isNamed(made->parent, made->name.constData(), made->folder.descriptor))
        ::unlinkat(made->parent, made->name.constData(), AT_REMOVEDIR);
}

void removeBesideFolderAtExit()
{
    const Made* made = madeBeside;
    if (!made || made->owner != ::getpid()
        || !TemporaryDirectoryManager::Internals::isNamedPrivateFolder(made->folder.descriptor, made->folder.path))
        return;
    HV::TreeRemoval::removeContents(made->folder.descriptor);
    ::rmdir(made->name.constData());
}

// The folder every run shares.
const PrivateFolder& sharedFolder()
{
    // Thread-safe one-time creation.
    static const PrivateFolder* const made = [] {
        using Internals = TemporaryDirectoryManager::Internals;
        const QString runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString identifier = applicationIdentifier();
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        std::optional<PrivateFolder> folder =
            Internals::privateFolder(runtimeDirectory, QDir::tempPath(), cache, ::getuid(), identifier);
        if (!folder) {
            HVLog("No private temporary folder could be made.");
            return new PrivateFolder{
                Internals::folderLocation(runtimeDirectory, QDir::tempPath(), ::getuid(), identifier), -1};
        }
        if (folder->madeBeside) {
            madeBeside = new Made{::getpid(), *folder, -1, QFile::encodeName(folder->path)};
            std::atexit(removeBesideFolderAtExit);
        }
        return new PrivateFolder(*folder);
    }();
    return *made;
}

// This run's folder in it; the shared folder itself when none can be made
// there.
const PrivateFolder& folder()
{
    static const PrivateFolder* const made = [] {
        const PrivateFolder& shared = sharedFolder();
        if (shared.descriptor < 0)
            return new PrivateFolder(shared);
        std::optional<PrivateFolder> run =
            TemporaryDirectoryManager::Internals::makeRunFolder(shared.descriptor, shared.path);
        if (!run) {
            HVLog([&] { return QStringLiteral("No run folder could be made in ") + shared.path
                               + QStringLiteral(": working in it directly."); });
            return new PrivateFolder(shared);
        }
        madeRunFolder = new Made{::getpid(), *run, shared.descriptor, QFile::encodeName(QDir(run->path).dirName())};
        std::atexit(removeRunFolderAtExit);
        return new PrivateFolder(*run);
    }();
    return *made;
}

const QString& folderPath()
{
    return folder().path;
}

} // namespace

QString TemporaryDirectoryManager::Internals::folderLocation(const QString& runtimeDirectory,
                                                             const QString& systemTemporaryDirectory,
                                                             unsigned int userId,
                                                             const QString& applicationIdentifier)
{
    if (!runtimeDirectory.isEmpty() && QDir::isAbsolutePath(runtimeDirectory))
        return QDir::cleanPath(runtimeDirectory + QLatin1Char('/') + applicationIdentifier);
    return QDir::cleanPath(systemTemporaryDirectory + QLatin1Char('/') + applicationIdentifier + QLatin1Char('-')
                           + QString::number(userId));
}

std::optional<TemporaryDirectoryManager::Internals::PrivateFolder>
TemporaryDirectoryManager::Internals::preparePrivateFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), S_IRWXU) == 0 || errno == EEXIST) {
        if (const int descriptor = openOwnFolder(encoded); descriptor >= 0)
            return PrivateFolder{path, descriptor};
    }
    HVLog([&] { return QStringLiteral("Can't use ") + path + QStringLiteral(" as the private temporary folder, making a new one."); });
    QByteArray pattern = encoded + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        HVLog([&] { return QStringLiteral("Can't create a private temporary folder - ") + errorText(); });
        return std::nullopt;
    }
    const int descriptor = openOwnFolder(pattern);
    if (descriptor < 0) {
        HVLog([&] { return QStringLiteral("Can't open the private temporary folder ") + QFile::decodeName(pattern); });
        return std::nullopt;
    }
    return PrivateFolder{QFile::decodeName(pattern), descriptor, true};
}

std::optional<TemporaryDirectoryManager::Internals::PrivateFolder>
TemporaryDirectoryManager::Internals::privateFolder(const QString& runtimeDirectory,
                                                    const QString& systemTemporaryDirectory,
                                                    const QString& cacheDirectory, unsigned int userId,
                                                    const QString& applicationIdentifier)
{
    const QString inTemporary = folderLocation(QString(), systemTemporaryDirectory, userId, applicationIdentifier);
    QList<QPair<QString, QString>> candidates; // a parent, the folder in it
    if (QDir::isAbsolutePath(runtimeDirectory))
        candidates.append({runtimeDirectory, folderLocation(runtimeDirectory, systemTemporaryDirectory, userId,
                                                            applicationIdentifier)});
    if (QDir::isAbsolutePath(systemTemporaryDirectory))
        candidates.append({systemTemporaryDirectory, inTemporary});
    if (QDir::isAbsolutePath(cacheDirectory))
        candidates.append({cacheDirectory, folderLocation(QString(), cacheDirectory, userId, applicationIdentifier)});
    for (const auto& [parent, location] : std::as_const(candidates)) {
        if (parent == cacheDirectory)
            QDir().mkpath(parent);
        if (!InstanceFolder::Internals::keepsEntriesSafe(parent)) {
            HVLog([&] {
                return QStringLiteral("Not making the private temporary folder in ") + parent
                       + QStringLiteral(": others may move what it holds, or it is missing.");
            });
            continue;
        }
        if (std::optional<PrivateFolder> folder = preparePrivateFolder(location)) {
            if (parent != candidates.constFirst().first)
                HVLog([&] { return QStringLiteral("Using ") + folder->path + QStringLiteral(" as the private temporary folder instead."); });
            return folder;
        }
    }
    return std::nullopt;
}

bool TemporaryDirectoryManager::Internals::isNamedPrivateFolder(int descriptor, const QString& path)
{
    struct stat held = {};
    if (descriptor < 0 || ::fstat(descriptor, &held) != 0)
        return false;
    return S_ISDIR(held.st_mode) && held.st_uid == ::getuid() && (held.st_mode & (S_IRWXG | S_IRWXO)) == 0
           && HV::HeldFileName::isAt(descriptor, AT_FDCWD, QFile::encodeName(path));
}

std::optional<TemporaryDirectoryManager::Internals::PrivateFolder>
TemporaryDirectoryManager::Internals::makeRunFolder(int parent, const QString& parentPath)
{
    constexpr int tries = 8;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // Short: the helper's socket lies in it, and a socket's path is
        // short.
        QByteArray name = runFolderPrefix();
        for (int index = 0; index < 6; ++index)
            name += "abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::system()->bounded(36)];
        if (::mkdirat(parent, name.constData(), S_IRWXU) != 0) {
            if (errno == EEXIST)
                continue;
            HVLog([&] { return QStringLiteral("Can't make a run folder in ") + parentPath + QStringLiteral(" - ") + errorText(); });
            return std::nullopt;
        }
        const int descriptor = ::openat(parent, name.constData(), folderFlags);
        if (descriptor < 0)
            continue;
        // A clean-up that holds the lock takes the folder; one that took it
        // and let go removed it.
        struct stat status = {};
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !isNamed(parent, name.constData(), descriptor)
            || ::fstat(descriptor, &status) != 0 || status.st_uid != ::getuid()
            || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            ::close(descriptor);
            continue;
        }
        return PrivateFolder{QDir(parentPath).filePath(QFile::decodeName(name)), descriptor};
    }
    return std::nullopt;
}

TemporaryDirectoryManager::Internals::RunFolderState
TemporaryDirectoryManager::Internals::removeIfEndedRun(int parent, const QByteArray& name, std::stop_token stop)
{
    if (!name.startsWith(runFolderPrefix()))
        return RunFolderState::notOne;
    const int descriptor = ::openat(parent, name.constData(), folderFlags);
    if (descriptor < 0)
        return RunFolderState::notOne;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        ::close(descriptor);
        return RunFolderState::notOne;
    }
    // Its run holds the lock for its whole life; taken here, it is held
    // until the folder is gone, and no run takes a folder it cannot lock.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return RunFolderState::live;
    }
    RunFolderState state = RunFolderState::left;
    if (isNamed(parent, name.constData(), descriptor) && HV::TreeRemoval::removeContents(descriptor, stop)
        && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0)
        state = RunFolderState::removed;
    ::close(descriptor);
    return state;
}

QUrl TemporaryDirectoryManager::temporaryDirectoryURL()
{
    return QUrl::fromLocalFile(folderPath());
}

QString TemporaryDirectoryManager::temporaryDirectoryPath()
{
    return folderPath();
}

int TemporaryDirectoryManager::temporaryDirectoryDescriptor()
{
    return folder().descriptor;
}

bool TemporaryDirectoryManager::isAtItsPath()
{
    return Internals::isNamedPrivateFolder(folder().descriptor, folder().path);
}

QUrl TemporaryDirectoryManager::temporaryFileURL(const QString& extension)
{
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return QUrl::fromLocalFile(folderPath() + QLatin1Char('/') + name);
}

void TemporaryDirectoryManager::cleanTemporaryDirectory()
{
    HV::TreeRemoval::removeContents(folder().descriptor);
}

QString TemporaryDirectoryManager::privateFolderPath()
{
    return sharedFolder().path;
}

QString TemporaryDirectoryManager::privateFolderName()
{
    // One made beside the name is the name and "-XXXXXX".
    const QString name = QDir(sharedFolder().path).dirName();
    return sharedFolder().madeBeside ? name.chopped(7) : name;
}
