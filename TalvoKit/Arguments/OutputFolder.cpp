/*
 * Judges by file kinds and entry names whether what stands at an output path may be removed,
 * before anything is deleted. prepare() runs clear() and then makes the folder; clear() and
 * removeOwnOutput() both ask holdsOnlyOwnOutput(), which walks the tree and puts its entries to
 * the preset's predicate, such as isFrameImage() or isHLSEntry(). clear() reports a refusal by
 * throwing, removeOwnOutput() by returning false.
 */
#include "TalvoKit/Arguments/OutputFolder.h"

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Foundation/TreeRemoval.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace OutputFolder {

namespace {

ArgumentBuilderError occupiedError(const QString& path)
{
    return ArgumentBuilderError::custom(
        Localized(QStringLiteral("“%@” already exists and holds files this preset did not make; nothing was removed."),
                  QVariantList{QFileInfo(path).fileName()}, HV::Bundle::talvoKit()));
}

bool isReservedFile(const QFileInfo& info)
{
    // isFile() and size() follow a symbolic link, so without the link test a link to an empty file
    // would pass as reserved.
    return info.isFile() && !info.isSymLink() && info.size() == 0;
}

} // namespace

bool holdsOnlyOwnOutput(const QString& path, const OwnEntry& ownEntry)
{
    const QFileInfo root(path);
    if (root.isSymLink() || !root.isDir() || !root.isReadable())
        return false;
    const QDir base(path);
    // Hidden and System bring in dot files and, on Unix, broken links and sockets; left out of the
    // listing, they would go unnoticed and be deleted with the tree.
    QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (entry.isSymLink())
            return false;
        // The contents of an unreadable subfolder cannot be listed, so it would otherwise look
        // empty and pass.
        if (entry.isDir() && !entry.isReadable())
            return false;
        if (!entry.isDir() && !entry.isFile())
            return false;
        if (!ownEntry(base.relativeFilePath(entry.filePath()), entry.isDir()))
            return false;
    }
    return true;
}

void prepare(const QString& path, const OwnEntry& ownEntry)
{
    clear(path, ownEntry);
    if (!QDir().mkpath(path))
        throw ArgumentBuilderError::custom(
            Localized(QStringLiteral("The folder “%@” cannot be created."), QVariantList{QFileInfo(path).fileName()},
                      HV::Bundle::talvoKit()));
}

void clear(const QString& path, const OwnEntry& ownEntry)
{
    const QFileInfo info(path);
    // exists() is false for a link whose target is gone, so links are asked for separately; a
    // broken one would otherwise count as a free path.
    if (info.exists() || info.isSymLink()) {
        if (isReservedFile(info)) {
            if (!QFile::remove(path))
                throw occupiedError(path);
        } else if (holdsOnlyOwnOutput(path, ownEntry)) {
            HVLog(QStringLiteral("Removing the earlier output at ") + path);
            if (!HV::TreeRemoval::removeTree(path))
                throw occupiedError(path);
        } else {
            HVLog(QStringLiteral("Keeping what stands at ") + path + QStringLiteral(": not this preset's output."));
            throw occupiedError(path);
        }
    }
}

bool removeOwnOutput(const QString& path, const OwnEntry& ownEntry)
{
    if (!holdsOnlyOwnOutput(path, ownEntry)) {
        HVLog(QStringLiteral("Keeping the folder at ") + path + QStringLiteral(": it holds more than this output."));
        return false;
    }
    return HV::TreeRemoval::removeTree(path);
}

bool isFrameImage(const QString& relativePath, bool isFolder)
{
    // "00001.png" matches; "0001.png" has too few digits, and "a/00001.png" fails because the
    // pattern covers the whole relative path.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{5,}\\.(jpeg|png)$"));
    return !isFolder && pattern.match(relativePath).hasMatch();
}

bool isHLSEntry(const QString& relativePath, bool isFolder)
{
    const QStringList parts = relativePath.split(u'/');
    // At the top level a folder may have any name without a leading dot; its contents are judged
    // when the walk reaches them.
    if (parts.size() == 1)
        return isFolder ? !parts.first().startsWith(u'.') : parts.first() == u"master.m3u8";
    if (parts.size() != 2 || isFolder)
        return false;
    const QString& folder = parts.first();
    const QString& name = parts.last();
    if (name == folder + QStringLiteral(".m3u8"))
        return true;
    const QString prefix = folder + u'_';
    if (!name.startsWith(prefix) || !name.endsWith(QStringLiteral(".ts")))
        return false;
    // The 3 is the length of ".ts": for "720p/720p_014.ts" the prefix has 5 characters, and mid(5,
    // 11 - 5 - 3) gives "014".
    const QString number = name.mid(prefix.size(), name.size() - prefix.size() - 3);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{3,}$"));
    return digits.match(number).hasMatch();
}

} // namespace OutputFolder
