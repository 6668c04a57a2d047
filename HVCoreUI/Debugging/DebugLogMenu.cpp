/*
 * Builds the Debug menu and carries out its commands. The constructor lays out the items and
 * connects each to a lambda or a member function, which first asserts the main thread. The two
 * state commands ask the provider for a fresh report each time they are chosen, while the logging
 * choices act on the global HVDebugLog switch. The install functions parent the menu to the menu
 * bar, which thereby owns it.
 */
#include "HVCoreUI/Debugging/DebugLogMenu.h"

#include "HVCoreUI/Application/HVCoreUIOpenDialogs.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Debugging/HVDebugLog+UI.h"
#include "HVCoreUI/Notifications/SystemNotificationCenter.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::coreUI());
}

void assertMainThread()
{
    HVAssertMainThread(QStringLiteral("The Debug menu acts on the main thread"));
}

} // namespace

// The provider is fetched once, here; the menu keeps that one for its lifetime.
DebugLogMenu::DebugLogMenu(QWidget* parent) : DebugLogMenu(AppSetup().applicationStateProvider(), parent) {}

DebugLogMenu::DebugLogMenu(std::shared_ptr<ApplicationStateProvider> provider, QWidget* parent)
    : QMenu(text("Debug"), parent), m_provider(std::move(provider))
{
    setObjectName(QStringLiteral("HVDebugLogMenu"));

    addAction(HV::symbolIcon(QStringLiteral("info.circle")), text("About Debug Log..."), this, [] {
        assertMainThread();
        HVCoreUIOpenDialogs::shared().present(HVCoreUIOpenDialogs::Prompt::aboutDebugLog());
    });
    addSeparator();

    // The checked choice starts from the switch and then follows only this
    // submenu.
    QMenu* logging = addMenu(HV::symbolIcon(QStringLiteral("switch.2")), text("Debug Logging"));
    // The group is exclusive by default, so checking one choice unchecks the other.
    auto* choices = new QActionGroup(logging);
    QAction* on = logging->addAction(HV::symbolIcon(QStringLiteral("lightswitch.on")), text("On"));
    QAction* off = logging->addAction(HV::symbolIcon(QStringLiteral("lightswitch.off")), text("Off"));
    for (QAction* choice : {on, off}) {
        choice->setCheckable(true);
        choices->addAction(choice);
    }
    (HVDebugLog::isLoggingEnabled() ? on : off)->setChecked(true);
    connect(on, &QAction::triggered, this, [] {
        assertMainThread();
        // Choosing the item that is already checked triggers it again, so the switch itself is
        // asked and set only when it would change.
        if (!HVDebugLog::isLoggingEnabled())
            HVDebugLog::setLoggingEnabled(true);
    });
    connect(off, &QAction::triggered, this, [] {
        assertMainThread();
        if (HVDebugLog::isLoggingEnabled())
            HVDebugLog::setLoggingEnabled(false);
    });
    addSeparator();

    addAction(HV::symbolIcon(QStringLiteral("clipboard")), text("Copy Current Application State"), this,
              &DebugLogMenu::copyApplicationState);
    addAction(HV::symbolIcon(QStringLiteral("apple.terminal")), text("Log Current Application State"), this,
              &DebugLogMenu::logApplicationState);
    addAction(HV::symbolIcon(QStringLiteral("xmark.square")), text("Clear Debug Log"), this, [] {
        assertMainThread();
        HVDebugLog::clearLog();
    });
    addSeparator();

    addAction(HV::symbolIcon(QStringLiteral("finder")), text("Show Log in File Manager"), this, [] {
        assertMainThread();
        HV::DebugLog::selectDebugLogInFileViewer();
    });
}

DebugLogMenu* DebugLogMenu::install(QMenuBar* menuBar)
{
    auto* menu = new DebugLogMenu(menuBar);
    // addMenu() does not take ownership of the menu; the parent given above does.
    menuBar->addMenu(menu);
    return menu;
}

DebugLogMenu* DebugLogMenu::install(QMenuBar* menuBar, const QList<QAction*>& additionalContent)
{
    DebugLogMenu* menu = install(menuBar);
    menu->addSeparator();
    // The menu does not take ownership of these actions, so the caller keeps them alive for as
    // long as they should appear.
    menu->addActions(additionalContent);
    return menu;
}

void DebugLogMenu::copyApplicationState()
{
    assertMainThread();
    // Without a provider the state is the empty text, which still replaces the clipboard's content
    // and is still confirmed as copied.
    const QString state = m_provider ? m_provider->provideApplicationState() : QString();
    // Plain text only, replacing whatever the clipboard held.
    auto* data = new QMimeData();
    data->setText(state);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    SystemNotificationCenter::shared().showConfirmation(text("Copied"));
}

void DebugLogMenu::logApplicationState()
{
    assertMainThread();
    const QString state = m_provider ? m_provider->provideApplicationState() : QString();
    // Without a provider this logs an empty text.
    HVLog(state);
}
