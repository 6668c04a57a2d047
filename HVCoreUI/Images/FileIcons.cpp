/*
 * Finds an icon from a file's name, its MIME type or the item on disk. iconForFile() tries the
 * name first and looks at the disk only when that gives no usable type, while iconOfItem() needs
 * an existing local item and returns nothing where the others fall back to a symbol.
 */
#include "HVCoreUI/Images/FileIcons.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace HV::Icons {

QIcon iconForFile(const QUrl& url)
{
    const QString fileName = QFileInfo(url.path()).fileName();
    const QMimeDatabase database;
    // Matches by extension alone, so the file need not exist or be local.
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // Types of data, not of folders, devices or links (the inode/ family).
    if (type.isValid() && !type.isDefault() && !type.name().startsWith(QStringLiteral("inode/")))
        return iconForType(type);
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
        return symbolIcon(QStringLiteral("folder"));
    return symbolIcon(QStringLiteral("doc"));
}

QIcon iconForType(const QMimeType& type)
{
    if (type.isValid()) {
        // The specific icon name is tried before the generic one, and an empty name is skipped.
        for (const QString& name : {type.iconName(), type.genericIconName()}) {
            if (!name.isEmpty() && QIcon::hasThemeIcon(name))
                return QIcon::fromTheme(name);
        }
    }
    return symbolIcon(QStringLiteral("doc"));
}

std::optional<QIcon> iconOfItem(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QFileInfo item(url.toLocalFile());
    if (!item.exists())
        return std::nullopt;
    const QAbstractFileIconProvider provider;
    const QIcon icon = provider.icon(item);
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

} // namespace HV::Icons
