/*
 * Lists a local folder and resolves two base folders: a listing that cannot be made comes back
 * empty, while an unusable data folder ends in HVFatalError.
 */
#include "HVCore/Foundation/FileManagerAdditions.h"

#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace HV::FileManager {

QList<QUrl> directoryContents(const QUrl& folder)
{
    if (!folder.isLocalFile())
        return {};
    const QDir directory(folder.toLocalFile());
    if (!QFileInfo(directory.path()).isDir())
        return {};
    QList<QUrl> entries;
    // Without Hidden and System, QDir would leave out dot files, as well as sockets, FIFOs and
    // broken links. NoDotAndDotDot keeps the folder and its parent out of the result.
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
    // mkpath also reports success when the folder already exists, so repeated calls pass.
    if (!QDir().mkpath(path))
        HVFatalError(QStringLiteral("The user's data folder ") + path + QStringLiteral(" cannot be created."));
    return QUrl::fromLocalFile(path);
}

QUrl temporaryDirectory()
{
    return TemporaryDirectoryManager::temporaryDirectoryURL();
}

} // namespace Directories

} // namespace HV::FileManager
