#pragma once

#include "Talvo_4/Shell/Scenes.h"

#include "HVCoreUI/Bindings/Binding.h"
#include "HVCoreUI/Environment/Environment.h"

#include <QString>

// What the views need of the settings window before it is built: its window
// identifier and the selected pane, which views set before they open the
// window so that it shows that pane.
namespace SettingsWindow {

inline const QString& windowID = Scenes::settingsWindowIdentifier;
inline const QString customGroupsPaneIdentifier = QStringLiteral("com.halvard.talvo.custom.groups");

// The identifier of the selected pane. Standard: the application's own
// selection, the one the settings window reads (Scenes::settingsSelection;
// empty is none).
extern const HV::Environment::Key<HV::Binding<QString>> settingsPaneSelectionKey;

} // namespace SettingsWindow
