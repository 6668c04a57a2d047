#include "HVCore/Foundation/FileManagerAdditions.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace HV::FileManager {

namespace {

// Whether the path is a real folder of ours that only we can enter; a
// looser mode of our own folder is tightened.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
        return false;
    if ((status.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

// A fresh private folder for this process, when the expected one belongs to
// someone else or is no folder.
QString fallbackFolder(const QString& base, const QString& name)
{
    static const QString folder = [&] {
        QByteArray pattern = QFile::encodeName(base + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
        if (::mkdtemp(pattern.data()) == nullptr)
            return base + QLatin1Char('/') + name;
        return QFile::decodeName(pattern);
    }();
    return folder;
}

} // namespace

QList<QUrl> directoryContents(const QUrl& folder)
{
    if (!folder.isLocalFile())
        return {};
    const QDir directory(folder.toLocalFile());
    if (!QFileInfo(directory.path()).isDir())
        return {};
    QList<QUrl> entries;
    const QStringList names = directory.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names)
        entries.append(QUrl::fromLocalFile(directory.filePath(name)));
    return entries;
}

namespace Directories {

QUrl applicationSupportDirectory()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (path.isEmpty())
        HVFatalError(QStringLiteral("The user's data folder cannot be located."));
    if (!QDir().mkpath(path))
        HVFatalError(QStringLiteral("The user's data folder ") + path + QStringLiteral(" cannot be created."));
    return QUrl::fromLocalFile(path);
}

QUrl temporaryDirectory()
{
    const QString name = ApplicationSetup::mainBundleIdentifier();
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QString base;
    QString path;
    if (!runtime.isEmpty()) {
        base = QFile::decodeName(runtime);
        path = base + QLatin1Char('/') + name;
    } else {
        base = QDir::tempPath();
        path = base + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::getuid());
    }
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return QUrl::fromLocalFile(path);
    if (!isPrivateFolder(encoded)) {
        HVLog([&] { return QStringLiteral("The temporary folder ") + path + QStringLiteral(" is not private; using another."); });
        return QUrl::fromLocalFile(fallbackFolder(base, name));
    }
    return QUrl::fromLocalFile(path);
}

} // namespace Directories

} // namespace HV::FileManager
