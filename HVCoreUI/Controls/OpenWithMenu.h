#pragma once

#include "HVCoreUI/Controls/LoadedApps.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

// A menu of the applications that can open the files, each with its name and
// 16 × 16 icon, in order of their names; choosing one opens all the files
// with it. The list is looked up each time the menu is about to show, off
// the main thread, with "Loading..." until the first list is known; lists
// are kept for the run by the set of the files' extensions, so a menu for
// files of a known kind shows its applications at once and the fresh list as
// soon as it is ready. Main thread.
class OpenWithMenu final : public QMenu
{
    Q_OBJECT

public:
    // The title is shown as given (callers localize it).
    OpenWithMenu(const QString& title, const QString& systemImageName, const QUrl& url, QWidget* parent = nullptr);
    OpenWithMenu(const QString& title, const QString& systemImageName, QList<QUrl> urls, QWidget* parent = nullptr);

    const QList<QUrl>& urls() const { return m_urls; }
    bool didLoad() const { return m_didLoad; }
    const QList<LoadedApps::App>& loadedApps() const { return m_loadedApps; }

    // The key of the kept lists: the files' extensions as written, each
    // once, sorted by code units and joined with "." ("mov.mp4"; a file
    // without one adds the empty text).
    static QString extensionSetKey(const QList<QUrl>& urls);

    // Looks the applications up again, as showing the menu does.
    void load();

Q_SIGNALS:
    // After a finished lookup replaced the list.
    void appsLoaded();

private:
    static QCoro::Task<> loadApps(QPointer<OpenWithMenu> menu, QList<QUrl> urls);
    void setApps(QList<LoadedApps::App> apps);
    void rebuild();
    void open(const LoadedApps::App& app) const;

    QList<QUrl> m_urls;
    bool m_didLoad = false;
    QList<LoadedApps::App> m_loadedApps;
};
