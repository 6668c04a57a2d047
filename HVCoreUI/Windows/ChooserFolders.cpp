/*
 * Remembers in memory, per chooser name, the folder of the last accepted choice and opens the next
 * dialog there. Folders are checked when used, since one may have vanished since it was recorded.
 */
#include "HVCoreUI/Windows/ChooserFolders.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>

#include <utility>

namespace ChooserFolders {

namespace {

QHash<QString, QString>& folders()
{
    static QHash<QString, QString> used;
    return used;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString startFolder(const QString& chooser, const std::optional<QString>& preferred)
{
    if (preferred && isFolder(*preferred))
        return QFileInfo(*preferred).absoluteFilePath();
    // An unknown chooser gives an empty string, which isFolder() turns down, leading to the home
    // folder.
    const QString used = folders().value(chooser);
    if (isFolder(used))
        return used;
    return QDir::homePath();
}

void remember(const QString& chooser, const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QFileInfo chosen(chosenPath);
    // Choosing "/a/b.txt" records "/a", while choosing the folder "/a/b" records "/a/b".
    folders().insert(chooser, chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath());
}

void prepare(QFileDialog* dialog, const QString& chooser, const std::optional<QString>& preferred)
{
    dialog->setDirectory(startFolder(chooser, preferred));
    // The name is captured by copy because the dialog is accepted after this function returns.
    QObject::connect(dialog, &QFileDialog::accepted, dialog, [dialog, chooser] {
        const QStringList chosen = dialog->selectedFiles();
        if (!chosen.isEmpty())
            remember(chooser, chosen.first());
    });
}

QHash<QString, QString> replaceRecorded(QHash<QString, QString> recorded)
{
    return std::exchange(folders(), std::move(recorded));
}

} // namespace ChooserFolders
