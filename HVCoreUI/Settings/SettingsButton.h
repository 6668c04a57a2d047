#pragma once

#include <QAction>

class QMenu;

// "Settings..." with the "gear" symbol and Ctrl+,: opens the settings
// window, or raises the one open. Main thread.
class SettingsButton final : public QAction
{
    Q_OBJECT

public:
    explicit SettingsButton(QObject* parent = nullptr);
};

namespace HV {

// Puts the settings command into the menu (at its end) and its shortcut
// into the menu's window, where it acts whether or not the menu is open.
SettingsButton* installSettings(QMenu* menu);

} // namespace HV
