#pragma once

#include "HVCoreUI/About/AboutWindow.h"
#include "HVCoreUI/HelpBook/HelpBookWindow.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Support/CrashReporterWindow.h"
#include "HVCoreUI/Support/SupportWindow.h"
#include "Talvo_4/Shared/SettingsPaneIdentifiers.h"

#include <QString>
#include <QStringList>

#include <optional>

// The application's windows, in the order it declares them: the main
// window, the settings window with its panes, the support window, the About
// window, the crash reporter and the help book's window group. Each is a
// window of the registry under its identifier (the UI library's windows
// under theirs); a window not built yet has no factory, and opening it logs
// and shows nothing. The settings selection is the pane the settings window
// shows. Main thread.
namespace Scenes {

inline const QString& settingsWindowIdentifier = SettingsWindow::windowID;
inline const QString& supportWindowIdentifier = SupportWindow::windowID;
inline const QString& aboutWindowIdentifier = AboutWindow::windowIdentifier;
inline const QString& crashReporterWindowIdentifier = CrashReporterWindow::windowGroupID;
inline const QString& helpBookWindowIdentifier = HelpBookWindow::windowGroupID;

// The panes of the drop zones and of the custom groups.
inline const QString& dropZonesSettingsPaneIdentifier = SettingsPaneIdentifiers::dropZones;
inline const QString& customGroupsSettingsPaneIdentifier = SettingsPaneIdentifiers::customGroups;

// The window identifiers, in their order.
QStringList windowIdentifiers();
// The settings panes' identifiers, in their order.
QStringList settingsPaneIdentifiers();

// The pane the settings window selects; none lets it choose.
const std::optional<QString>& settingsSelection();
void setSettingsSelection(std::optional<QString> identifier);

// The settings panes that exist, in the order of their identifiers.
SettingsView::Panes settingsPanes();

// Registers the main window, the settings window (with the application's
// selection as its binding), the About window (with the acknowledgements),
// the help book's window group, the crash report and support windows, the
// trim editor's and the introduction's pages, what
// the preset menu's "Manage Presets..." sheet shows (the presets pane), the
// custom-drop page and the drop-zones panel.
void declare();

} // namespace Scenes
