#pragma once

#include "HVCore/Application/ApplicationState.h"

#include <QList>
#include <QMenu>

#include <memory>

class QMenuBar;

// The "Debug" menu every application carries, through which a user, guided
// by support, records a session log and hands it over: what the debug log
// is, the switch (On, Off), copying or logging the application's state
// report, clearing the log and showing it in the file manager. Every item is
// always enabled and has no shortcut. Main thread.
class DebugLogMenu final : public QMenu
{
    Q_OBJECT

public:
    // The report comes from the state provider the core library was started
    // with.
    explicit DebugLogMenu(QWidget* parent = nullptr);
    DebugLogMenu(std::shared_ptr<ApplicationStateProvider> provider, QWidget* parent = nullptr);

    // Adds the menu to the menu bar.
    static DebugLogMenu* install(QMenuBar* menuBar);
    // The same, with the application's own items after a separator (which
    // is there even when the list is empty).
    static DebugLogMenu* install(QMenuBar* menuBar, const QList<QAction*>& additionalContent);

private:
    void copyApplicationState();
    void logApplicationState();

    std::shared_ptr<ApplicationStateProvider> m_provider;
};
