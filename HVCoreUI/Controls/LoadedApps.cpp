/*
 * Turns desktop entries into name-and-icon records and keeps each one in a hash under the file URL
 * of its desktop entry. A call builds the records that are not there yet, then sorts the collected
 * list by name. The single shared instance holds the hash.
 */
#include "HVCoreUI/Controls/LoadedApps.h"

#include "HVCoreUI/Images/ImageExtensions.h"

#include "HVCore/Foundation/SequenceExtensions.h"
#include "HVCore/Logging/HVFatalError.h"

#include <QFileInfo>
#include <QPixmap>

namespace {

// The entry's icon drawn once at 16 × 16: a theme icon by name, an icon
// file by path, else the theme's generic program icon.
QIcon smallIcon(const QString& iconName)
{
    QIcon icon;
    if (QFileInfo(iconName).isAbsolute())
        icon = QIcon(iconName);
    else if (!iconName.isEmpty())
        icon = QIcon::fromTheme(iconName);
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    if (icon.isNull())
        return icon;
    const QImage image = icon.pixmap(QSize(64, 64)).toImage();
    // Where no 16 × 16 image results, the full icon is used instead.
    if (std::optional<QImage> small = HV::Image::withSingleRepresentation(image, QSizeF(16, 16)))
        return QIcon(QPixmap::fromImage(*small));
    return icon;
}

} // namespace

LoadedApps& LoadedApps::shared()
{
    static LoadedApps apps;
    return apps;
}

QList<LoadedApps::App> LoadedApps::apps(const QList<DesktopApplications::Entry>& entries)
{
    HVAssertMainThread(QStringLiteral("Application records are made on the main thread"));
    QList<App> result;
    for (const DesktopApplications::Entry& entry : entries) {
        const QUrl url = QUrl::fromLocalFile(entry.path);
        // A hit skips loading and scaling the icon. The entry's current name is not compared, so
        // the record made first stays in use.
        auto cached = m_appCache.constFind(url);
        if (cached == m_appCache.constEnd())
            cached = m_appCache.insert(url, App{url, entry.displayName(), smallIcon(entry.iconName)});
        result.append(*cached);
    }
    return HV::Collection::sorted(result, &App::name,
                                  HV::String::CompareOption::caseInsensitive | HV::String::CompareOption::diacriticInsensitive);
}
