#pragma once

#include <QString>

// The identifiers of the settings panes that views below the settings
// window select (a group's "Manage Custom Groups...", the drop zones' menu
// item): the panes answer to them, and the shell lists them in its order.
namespace SettingsPaneIdentifiers {

inline const QString dropZones = QStringLiteral("com.halvard.talvo.drop.zones");
inline const QString customGroups = QStringLiteral("com.halvard.talvo.custom.groups");

} // namespace SettingsPaneIdentifiers
