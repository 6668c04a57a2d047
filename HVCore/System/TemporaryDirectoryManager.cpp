#include "HVCore/System/TemporaryDirectoryManager.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

PrivateFolder createFolder()
{
    using Internals = TemporaryDirectoryManager::Internals;
    const QString runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString identifier = applicationIdentifier();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (std::optional<PrivateFolder> folder =
            Internals::privateFolder(runtimeDirectory, QDir::tempPath(), cache, ::getuid(), identifier))
        return *folder;
    HVLog("No private temporary folder could be made.");
    return {Internals::folderLocation(runtimeDirectory, QDir::tempPath(), ::getuid(), identifier), -1};
}

const PrivateFolder& folder()
{
    // Thread-safe one-time creation.
    static const PrivateFolder made = createFolder();
    return made;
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
    return PrivateFolder{QFile::decodeName(pattern), descriptor};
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
    struct stat named = {};
    if (descriptor < 0 || ::fstat(descriptor, &held) != 0 || ::lstat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return S_ISDIR(held.st_mode) && held.st_uid == ::getuid() && (held.st_mode & (S_IRWXG | S_IRWXO)) == 0
           && held.st_nlink > 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

QStringList TemporaryDirectoryManager::Internals::entryNames(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
}

void TemporaryDirectoryManager::Internals::removeEntries(const QString& path, const QStringList& names,
                                                          std::stop_token stop)
{
    const QDir folder(path);
    for (const QString& name : names) {
        if (stop.stop_requested())
            return;
        // A link is removed itself, never what it points to.
        const QFileInfo entry(folder, name);
        if (entry.isDir() && !entry.isSymLink()) {
            removeContents(entry.filePath(), stop);
            if (stop.stop_requested())
                return;
            folder.rmdir(name);
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

void TemporaryDirectoryManager::Internals::removeContents(const QString& path, std::stop_token stop)
{
    removeEntries(path, entryNames(path), stop);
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
    Internals::removeContents(folderPath());
}
