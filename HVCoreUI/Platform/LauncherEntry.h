#pragma once

// Progress on the application's launcher icon: docks and task bars that
// follow the launcher-entry signal (com.canonical.Unity.LauncherEntry
// "Update" on the session bus, for the application's desktop entry) draw a
// bar over the icon. Without a session bus, or where nothing listens,
// nothing shows and nothing fails. Main thread.
namespace HV::LauncherEntry {

// Sends "progress" (clamped to 0…1; 0 for a value that is not a number) and
// "progress-visible".
void update(double progress, bool progressVisible);

} // namespace HV::LauncherEntry
