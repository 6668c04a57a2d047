#pragma once

// What the interface does with the debug log (HVDebugLog): show it to the
// user or hand it to another program. Main thread.
namespace HV::DebugLog {

// Flushes the log and opens the file with the desktop's application for
// text files.
void openDebugLogInConsole();
// Flushes the log and shows the file selected in the file manager (else its
// folder; where nothing shows either, an alert over the active window says
// so and names the log's folder).
void selectDebugLogInFileViewer();

} // namespace HV::DebugLog
