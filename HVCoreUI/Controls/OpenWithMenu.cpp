/*
 * Fills a menu with the applications for a set of files. The constructor shows a list already
 * cached for the same extensions, or else the waiting row; each aboutToShow then starts a lookup.
 * The lookup reads the desktop entries on a worker thread, returns to the main thread to make the
 * records, stores them in the cache shared by the menus and hands them to the menu if it still
 * exists. Choosing an item passes the paths of all the files to the launcher in one call.
 */
#include "HVCoreUI/Controls/OpenWithMenu.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Platform/ApplicationLauncher.h"
#include "HVCoreUI/Platform/DesktopApplications.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Foundation/SequenceExtensions.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Localization/Localized.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QtConcurrent>

#include <QCoroFuture>

namespace {

// The lists found so far, by extension-set key.
QHash<QString, QList<LoadedApps::App>>& listCache()
{
    static QHash<QString, QList<LoadedApps::App>> cache;
    return cache;
}

QString localPath(const QUrl& url)
{
    // A URL that is not a local file has no path to give, so its full text is used.
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

// Off the main thread: the entries of the applications for every file, in
// order, each once.
QList<DesktopApplications::Entry> lookUp(const QList<QUrl>& urls, const DesktopApplications::Folders& folders)
{
    const DesktopApplications applications(folders);
    QList<DesktopApplications::Entry> entries;
    for (const QUrl& url : urls)
        entries += applications.applicationsForFile(localPath(url));
    // Two files that share an application would otherwise list it twice.
    return HV::Collection::distinct(entries);
}

} // namespace

OpenWithMenu::OpenWithMenu(const QString& title, const QString& systemImageName, const QUrl& url, QWidget* parent)
    : OpenWithMenu(title, systemImageName, QList<QUrl>{url}, parent)
{
}

OpenWithMenu::OpenWithMenu(const QString& title, const QString& systemImageName, QList<QUrl> urls, QWidget* parent)
    : QMenu(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")), parent), m_urls(std::move(urls))
{
    setIcon(HV::symbolIcon(systemImageName));
    // Reads m_urls, since the parameter has been moved from.
    const auto cached = listCache().constFind(extensionSetKey(m_urls));
    if (cached != listCache().constEnd()) {
        m_didLoad = true;
        m_loadedApps = *cached;
    }
    rebuild();
    connect(this, &QMenu::aboutToShow, this, &OpenWithMenu::load);
}

QString OpenWithMenu::extensionSetKey(const QList<QUrl>& urls)
{
    QStringList extensions;
    for (const QUrl& url : urls) {
        // The part after the last dot of the file name (none for ".profile").
        const QString name = QFileInfo(url.path()).fileName();
        // Only the last part counts: "a.tar.gz" gives "gz". For "b.mp4", "a.mov" and "c.mov" the
        // list is mp4, mov, mov, and the key becomes "mov.mp4", whatever the order of the files.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        extensions.append(dot > 0 ? name.mid(dot + 1) : QString());
    }
    extensions = HV::Collection::distinct(extensions);
    std::sort(extensions.begin(), extensions.end());
    return extensions.join(QLatin1Char('.'));
}

void OpenWithMenu::load()
{
    loadApps(this, m_urls);
}

// The arguments are taken by value because the coroutine runs on after load() has returned, when
// references to the menu's members could dangle.
QCoro::Task<> OpenWithMenu::loadApps(QPointer<OpenWithMenu> menu, QList<QUrl> urls)
{
    // Names in the language of the library's texts.
    const QString language = QLocale(HVLocalizationCenter::shared().localizationIdentifier(HV::Bundle::coreUI())).name();
    const DesktopApplications::Folders folders = DesktopApplications::Folders::system(language);
    QFuture<QList<DesktopApplications::Entry>> lookup = QtConcurrent::run([urls, folders] { return lookUp(urls, folders); });
    // The await resumes through the event loop of the calling thread, which LoadedApps::apps()
    // needs, as it asserts the main thread.
    const QList<DesktopApplications::Entry> entries = co_await lookup;
    QList<LoadedApps::App> apps = LoadedApps::shared().apps(entries);
    // Kept also when the menu went meanwhile.
    listCache().insert(extensionSetKey(urls), apps);
    if (menu)
        menu->setApps(std::move(apps));
}

void OpenWithMenu::setApps(QList<LoadedApps::App> apps)
{
    m_didLoad = true;
    m_loadedApps = std::move(apps);
    rebuild();
    Q_EMIT appsLoaded();
}

void OpenWithMenu::rebuild()
{
    clear();
    // An empty result still counts as loaded: the menu then has no items instead of the waiting
    // row.
    if (!m_didLoad) {
        addAction(Localized(QStringLiteral("Loading..."), HV::Bundle::coreUI()))->setEnabled(false);
        return;
    }
    for (const LoadedApps::App& app : std::as_const(m_loadedApps)) {
        QAction* item = addAction(app.icon, QString(app.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(app.url);
        // The record is captured by value, so it does not depend on m_loadedApps, which the next
        // lookup replaces.
        connect(item, &QAction::triggered, this, [this, app] { open(app); });
    }
}

void OpenWithMenu::open(const LoadedApps::App& app) const
{
    QStringList files;
    for (const QUrl& url : m_urls)
        files.append(localPath(url));
    HV::ApplicationLauncher::open(app.url.toLocalFile(), files);
}
