#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/OutputWorkFolder+Internal.h"

#include "HVCore/Foundation/TreeRemoval.h"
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

// Copies an entry of the process's own (a folder with what it holds) to a
// free path, keeping its modes, as copyEntry() does; the folders above
// either path are the process's own and may be reached through a link (the
// work folder's through /proc).
bool copyTree(const QString& from, const QString& to)
{
    constexpr int parentFlags = folderFlags & ~O_NOFOLLOW;
    const QFileInfo source(from);
    const QFileInfo target(to);
    const int fromParent = ::open(QFile::encodeName(source.absolutePath()).constData(), parentFlags);
    const int toParent = ::open(QFile::encodeName(target.absolutePath()).constData(), parentFlags);
    const bool copied = fromParent >= 0 && toParent >= 0
                        && copyEntry(fromParent, QFile::encodeName(source.fileName()).constData(), toParent,
                                     QFile::encodeName(target.fileName()).constData(), CopiedModes::sources);
    closeKeepingError({fromParent, toParent});
    return copied;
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
            throw HVError(kitText(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                                  {m_outputName, m_destinationFolderPath, errorText(error)}));
        }
    }
}

void OutputWorkFolder::removeStaged(const QString& key)
{
    for (const QString& name : {key, key + QStringLiteral("-handed")}) {
        const QString path = QDir(linkFolderPath(key)).filePath(name);
        if (const QFileInfo staged(path); staged.isDir() && !staged.isSymLink())
            HV::TreeRemoval::removeTree(path);
    }
}

