#include "HVCore/System/TemporaryDirectoryManager.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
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

bool isPrivateFolderOfOurOwn(const QByteArray& path)
{
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    if ((status.st_mode & 07777) != S_IRWXU && ::chmod(path.constData(), S_IRWXU) != 0)
        return false;
    return true;
}

QString createFolder()
{
    using Internals = TemporaryDirectoryManager::Internals;
    const QString runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString identifier = applicationIdentifier();
    return Internals::privateFolder(runtimeDirectory, QDir::tempPath(), ::getuid(), identifier)
        .value_or(Internals::folderLocation(runtimeDirectory, QDir::tempPath(), ::getuid(), identifier));
}

const QString& folderPath()
{
    // Thread-safe one-time creation.
    static const QString path = createFolder();
    return path;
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

std::optional<QString> TemporaryDirectoryManager::Internals::preparePrivateFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), S_IRWXU) == 0 || errno == EEXIST) {
        if (isPrivateFolderOfOurOwn(encoded))
            return path;
    }
    HVLog([&] { return QStringLiteral("Can't use ") + path + QStringLiteral(" as the private temporary folder, making a new one."); });
    QByteArray pattern = encoded + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        HVLog([&] { return QStringLiteral("Can't create a private temporary folder - ") + errorText(); });
        return std::nullopt;
    }
    return QFile::decodeName(pattern);
}

std::optional<QString> TemporaryDirectoryManager::Internals::privateFolder(const QString& runtimeDirectory,
                                                                         const QString& systemTemporaryDirectory,
                                                                         unsigned int userId,
                                                                         const QString& applicationIdentifier)
{
    const QString location = folderLocation(runtimeDirectory, systemTemporaryDirectory, userId, applicationIdentifier);
    if (std::optional<QString> folder = preparePrivateFolder(location))
        return folder;
    const QString fallback = folderLocation(QString(), systemTemporaryDirectory, userId, applicationIdentifier);
    if (fallback == location)
        return std::nullopt;
    HVLog([&] { return QStringLiteral("Using ") + fallback + QStringLiteral(" as the private temporary folder instead."); });
    return preparePrivateFolder(fallback);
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
