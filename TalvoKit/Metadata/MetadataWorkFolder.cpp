#include "TalvoKit/Metadata/MetadataWorkFolder.h"

#include "TalvoKit/Metadata/MetadataManager.h"

#include "HVCore/Foundation/TreeRemoval.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A full stop and 25 random letters or digits, made by QTemporaryDir (which
// makes the folder with mode 0700, and never over anything that is there).
QString folderTemplate(const QString& filePath)
{
    return QFileInfo(filePath).dir().filePath(QStringLiteral(".") + QString(25, u'X'));
}

// The folders of writes that have not ended: removed when the application
// object goes, so that a run that ends in the middle of a write (a second
// termination signal) leaves none behind. Never destroyed: folders of
// writes that live to the program's end leave it during the static
// clean-up.
QSet<QString>& liveFolders()
{
    static auto* const folders = new QSet<QString>;
    return *folders;
}

void removeLiveFolders()
{
    for (const QString& path : std::as_const(liveFolders()))
        HV::TreeRemoval::removeTree(path);
    liveFolders().clear();
}

} // namespace

MetadataWorkFolder::MetadataWorkFolder(const QString& filePath)
    : m_filePath(filePath), m_folder(folderTemplate(filePath))
{
    if (!m_folder.isValid()) {
        throw MetadataManager::FileOperationError(
            QStringLiteral("No work folder for the metadata of %1 could be made beside it: %2")
                .arg(QFileInfo(filePath).fileName(), m_folder.errorString()));
    }
    const QString extension = QFileInfo(filePath).suffix();
    QString name = MetadataManager::hiddenRandomFileName();
    if (!extension.isEmpty())
        name += u'.' + extension;
    m_workPath = QDir(m_folder.path()).filePath(name);
    static const bool removedAtExit = [] {
        qAddPostRoutine(removeLiveFolders);
        return true;
    }();
    Q_UNUSED(removedAtExit);
    liveFolders().insert(m_folder.path());
}

MetadataWorkFolder::~MetadataWorkFolder()
{
    liveFolders().remove(m_folder.path());
}

void MetadataWorkFolder::takeFile() const
{
    // The file itself under a second name: nothing is copied. A link to the
    // file is followed, as a write of the file would.
    if (::linkat(AT_FDCWD, QFile::encodeName(m_filePath).constData(), AT_FDCWD,
                 QFile::encodeName(m_workPath).constData(), AT_SYMLINK_FOLLOW)
        == 0)
        return;
    if (!QFile::copy(m_filePath, m_workPath)) {
        throw MetadataManager::FileOperationError(
            QStringLiteral("%1 could not be copied for writing its metadata.").arg(QFileInfo(m_filePath).fileName()));
    }
}

void MetadataWorkFolder::removeLeftovers() const
{
    const QString workName = QFileInfo(m_workPath).fileName();
    QDir folder(m_folder.path());
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name != workName)
            folder.remove(name);
    }
}

void MetadataWorkFolder::moveBack() const
{
    // The file holds either its old contents or the new ones, never neither.
    if (std::rename(QFile::encodeName(m_workPath).constData(), QFile::encodeName(m_filePath).constData()) != 0) {
        const int error = errno;
        throw MetadataManager::FileOperationError(QStringLiteral("%1 could not be moved to %2: %3")
                                                      .arg(QFileInfo(m_workPath).fileName(),
                                                           QFileInfo(m_filePath).fileName(),
                                                           QString::fromLocal8Bit(std::strerror(error))));
    }
}
