#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The application's windows, in the order it declares them: the main
// window, the settings window with its eight panes, the support window, the
// About window, the crash reporter and the help book. Each is a window of
// the registry under its identifier; the views that build the others
// register their factories, and until then opening one logs and shows
// nothing. The settings selection is the pane the settings window shows
// first. Main thread.
namespace Scenes {

inline const QString settingsWindowIdentifier = QStringLiteral("com.halvard.Talvo.settings");
inline const QString supportWindowIdentifier = QStringLiteral("com.halvard.Talvo.support");
inline const QString aboutWindowIdentifier = QStringLiteral("com.halvard.Talvo.about");
inline const QString crashReporterWindowIdentifier = QStringLiteral("com.halvard.Talvo.crashReporter");
inline const QString helpBookWindowIdentifier = QStringLiteral("com.halvard.Talvo.helpBook");

// The pane of the drop zones.
inline const QString dropZonesSettingsPaneIdentifier = QStringLiteral("com.halvard.talvo.drop.zones");

// The window identifiers, in their order.
QStringList windowIdentifiers();
// The settings panes' identifiers, in their order.
QStringList settingsPaneIdentifiers();

// The pane the settings window selects; none lets it choose.
const std::optional<QString>& settingsSelection();
void setSettingsSelection(std::optional<QString> identifier);

// Registers the main window's factory and what the preset menu's "Manage
// Presets..." sheet shows.
void declare();

} // namespace Scenes
