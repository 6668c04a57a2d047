#include "HVCore/System/TemporaryDirectoryManager.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Foundation/FolderFlags.h"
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

QString errorText(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

using HV::folderFlags;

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

// The name of the link a run folder is tried with.
constexpr char linkCheckName[] = ".link-check";

// Removes the run folder just made at the name, while it is still the one
// held, and lets go of it.
void removeMadeRunFolder(int parent, const QByteArray& name, int descriptor)
{
    if (isNamed(parent, name.constData(), descriptor)) {
        HV::TreeRemoval::removeContents(descriptor);
        ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
    }
    ::close(descriptor);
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

// The folder every run shares and this run's folder in it (the shared
// folder itself where no run folder could be made in any).
struct Chosen final
{
    PrivateFolder shared;
    PrivateFolder run;
};

const Chosen& chosen()
{
    // Thread-safe one-time creation.
    static const Chosen* const made = [] {
        using Internals = TemporaryDirectoryManager::Internals;
        const QString runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString identifier = applicationIdentifier();
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        std::optional<Internals::Folders> folders =
            Internals::folders(runtimeDirectory, QDir::tempPath(), cache, ::getuid(), identifier);
        if (!folders) {
            HVLog("No private temporary folder could be made.");
            const PrivateFolder none{
                Internals::folderLocation(runtimeDirectory, QDir::tempPath(), ::getuid(), identifier), -1};
            return new Chosen{none, none};
        }
        const PrivateFolder& shared = folders->shared;
        if (shared.madeBeside) {
            madeBeside = new Made{::getpid(), shared, -1, QFile::encodeName(shared.path)};
            std::atexit(removeBesideFolderAtExit);
        }
        if (!folders->run) {
            HVLog([&] { return QStringLiteral("No run folder could be made in ") + shared.path
                               + QStringLiteral(": working in it directly."); });
            return new Chosen{shared, shared};
        }
        const PrivateFolder& run = *folders->run;
        madeRunFolder = new Made{::getpid(), run, shared.descriptor, QFile::encodeName(QDir(run.path).dirName())};
        std::atexit(removeRunFolderAtExit);
        return new Chosen{shared, run};
    }();
    return *made;
}

const PrivateFolder& sharedFolder()
{
    return chosen().shared;
}

const PrivateFolder& folder()
{
    return chosen().run;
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

namespace {

// Where the private folder may go, in the order tried: a parent and the
// folder in it.
QList<QPair<QString, QString>> candidateLocations(const QString& runtimeDirectory,
                                                  const QString& systemTemporaryDirectory,
                                                  const QString& cacheDirectory, unsigned int userId,
                                                  const QString& applicationIdentifier)
{
    using Internals = TemporaryDirectoryManager::Internals;
    QList<QPair<QString, QString>> candidates;
    if (QDir::isAbsolutePath(runtimeDirectory))
        candidates.append({runtimeDirectory, Internals::folderLocation(runtimeDirectory, systemTemporaryDirectory,
                                                                       userId, applicationIdentifier)});
    if (QDir::isAbsolutePath(systemTemporaryDirectory))
        candidates.append({systemTemporaryDirectory, Internals::folderLocation(QString(), systemTemporaryDirectory,
                                                                               userId, applicationIdentifier)});
    if (QDir::isAbsolutePath(cacheDirectory))
        candidates.append(
            {cacheDirectory, Internals::folderLocation(QString(), cacheDirectory, userId, applicationIdentifier)});
    return candidates;
}

// The private folder at the candidate's location, when its parent keeps
// what the user puts there safe (a missing cache folder is made).
std::optional<PrivateFolder> preparedCandidate(const QString& parent, const QString& location,
                                               const QString& cacheDirectory)
{
    if (parent == cacheDirectory)
        QDir().mkpath(parent);
    if (!InstanceFolder::Internals::keepsEntriesSafe(parent)) {
        HVLog([&] {
            return QStringLiteral("Not making the private temporary folder in ") + parent
                   + QStringLiteral(": others may move what it holds, or it is missing.");
        });
        return std::nullopt;
    }
    return TemporaryDirectoryManager::Internals::preparePrivateFolder(location);
}

// Lets go of a private folder passed over: one made beside a taken name is
// this process's alone and goes again.
void passOver(const PrivateFolder& folder)
{
    if (folder.madeBeside && TemporaryDirectoryManager::Internals::isNamedPrivateFolder(folder.descriptor, folder.path)) {
        HV::TreeRemoval::removeContents(folder.descriptor);
        ::rmdir(QFile::encodeName(folder.path).constData());
    }
    ::close(folder.descriptor);
}

} // namespace

std::optional<TemporaryDirectoryManager::Internals::Folders>
TemporaryDirectoryManager::Internals::folders(const QString& runtimeDirectory, const QString& systemTemporaryDirectory,
                                              const QString& cacheDirectory, unsigned int userId,
                                              const QString& applicationIdentifier)
{
    const QList<QPair<QString, QString>> candidates =
        candidateLocations(runtimeDirectory, systemTemporaryDirectory, cacheDirectory, userId, applicationIdentifier);
    std::optional<PrivateFolder> first;
    for (const auto& [parent, location] : candidates) {
        std::optional<PrivateFolder> folder = preparedCandidate(parent, location, cacheDirectory);
        if (!folder)
            continue;
        if (std::optional<PrivateFolder> run = makeRunFolder(folder->descriptor, folder->path)) {
            if (parent != candidates.constFirst().first)
                HVLog([&] { return QStringLiteral("Using ") + folder->path + QStringLiteral(" as the private temporary folder instead."); });
            if (first)
                passOver(*first);
            return Folders{*folder, *run};
        }
        HVLog([&] {
            return QStringLiteral("Not using ") + folder->path
                   + QStringLiteral(" as the private temporary folder: no run folder can be made, locked and given links there.");
        });
        if (first)
            passOver(*folder);
        else
            first = folder;
    }
    // None takes a run folder: the first is worked in directly.
    if (first)
        return Folders{*first, std::nullopt};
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
        if (descriptor < 0) {
            // Still empty: it goes again.
            ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
            continue;
        }
        // A clean-up that holds the lock takes the folder; one that took it
        // and let go removed it. A volume that locks nothing, or takes no
        // links, gets no run folder: no clean-up could tell a live run's
        // from an ended one's, and the links of the conversions' writers
        // and sources could not be made.
        const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (const int error = errno; !locked && error != EWOULDBLOCK) {
            HVLog([&] { return QStringLiteral("Can't lock a run folder in ") + parentPath + QStringLiteral(" - ") + errorText(error); });
            removeMadeRunFolder(parent, name, descriptor);
            return std::nullopt;
        }
        struct stat status = {};
        if (!locked || !isNamed(parent, name.constData(), descriptor) || ::fstat(descriptor, &status) != 0
            || status.st_uid != ::getuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            ::close(descriptor);
            continue;
        }
        if (::symlinkat(".", descriptor, linkCheckName) != 0) {
            const int error = errno;
            HVLog([&] { return QStringLiteral("Can't make links in a run folder in ") + parentPath + QStringLiteral(" - ") + errorText(error); });
            removeMadeRunFolder(parent, name, descriptor);
            return std::nullopt;
        }
        ::unlinkat(descriptor, linkCheckName, 0);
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
