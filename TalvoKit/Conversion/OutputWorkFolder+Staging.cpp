#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/OutputWorkFolder+Internal.h"

#include "HVCore/Logging/HVError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

// What a builder made at the writers' paths before the work folder existed
// (a folder output's builder makes its folder there): taken into the work
// folder when it is made, or removed.

namespace {

using namespace OutputWorkFolderSupport;

// Copies a folder of the process's own, with what it holds.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkdir(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isSymLink())
            continue;
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

void OutputWorkFolder::takeStagedEntries(const QByteArray& folderPath)
{
    for (const QString& stagedPath : {m_handedLinkPath, m_linkPath})
        takeStagedEntries(folderPath, stagedPath);
    removeStaged(QFileInfo(m_linkPath).fileName());
}

void OutputWorkFolder::takeStagedEntries(const QByteArray& folderPath, const QString& stagedPath)
{
    // What was made at the writers' path before the folder was (a folder
    // output's builder makes its folder): moved into the folder, or copied
    // where it lies on another volume.
    const QByteArray staged = QFile::encodeName(stagedPath);
    struct stat status {};
    if (::lstat(staged.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    const QDir folder(stagedPath);
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray encoded = QFile::encodeName(name);
        if (::renameat(AT_FDCWD, QFile::encodeName(folder.filePath(name)).constData(), m_folder, encoded.constData()) == 0)
            continue;
        const int error = errno;
        if (error != EXDEV || !copyTree(folder.filePath(name), QFile::decodeName(folderPath + '/' + encoded))) {
            removeStaged(QFileInfo(m_linkPath).fileName());
            throw HVError(kitText(QStringLiteral("The output file of '%@' cannot be created in %@: %@."),
                                  {m_outputName, m_destinationFolderPath, errorText(error)}));
        }
    }
}

void OutputWorkFolder::removeStaged(const QString& key)
{
    for (const QString& name : {key, key + QStringLiteral("-handed")}) {
        const QString path = QDir(linkFolderPath(key)).filePath(name);
        if (const QFileInfo staged(path); staged.isDir() && !staged.isSymLink())
            QDir(path).removeRecursively();
    }
}

