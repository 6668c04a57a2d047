/*
 * Hands the log file to the desktop's opener or the file manager, with the active window passed
 * along for messages. Both functions flush first, so that the file on disk holds the latest
 * entries.
 */
#include "HVCoreUI/Debugging/HVDebugLog+UI.h"

#include "HVCoreUI/Platform/DesktopOpener.h"
#include "HVCoreUI/Platform/FileManager.h"

#include "HVCore/Logging/HVDebugLog.h"

#include <QApplication>
#include <QUrl>

namespace HV::DebugLog {

void openDebugLogInConsole()
{
    HVDebugLog::flushLog();
    HV::DesktopOpener::openOrSay(QUrl::fromLocalFile(HVDebugLog::logFileURL()), QApplication::activeWindow());
}

void selectDebugLogInFileViewer()
{
    HVDebugLog::flushLog();
    FileManager::showItem(HVDebugLog::logFileURL(), QApplication::activeWindow());
}

} // namespace HV::DebugLog
