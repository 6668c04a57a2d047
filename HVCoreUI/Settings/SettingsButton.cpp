/*
 * Turns the settings command into an action that asks the window registry for the settings window,
 * and attaches that one action to a menu and to the window around it.
 */
#include "HVCoreUI/Settings/SettingsButton.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/Localized.h"

#include <QMenu>

SettingsButton::SettingsButton(QObject* parent)
    : QAction(HV::symbolIcon(QStringLiteral("gear")), Localized(QStringLiteral("Settings..."), HV::Bundle::coreUI()), parent)
{
    setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    setShortcutContext(Qt::WindowShortcut);
    setMenuRole(QAction::PreferencesRole);
    connect(this, &QAction::triggered, this, [] { WindowRegistry::shared().open(SettingsWindow::windowID); });
}

namespace HV {

SettingsButton* installSettings(QMenu* menu)
{
    auto* button = new SettingsButton(menu);
    menu->addAction(button);
    // The menu is the action's parent and so deletes it; the window merely lists it.
    if (QWidget* bar = menu->parentWidget())
        bar->window()->addAction(button);
    return button;
}

} // namespace HV
