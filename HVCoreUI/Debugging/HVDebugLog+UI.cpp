#include "HVCoreUI/Debugging/HVDebugLog+UI.h"

#include "HVCoreUI/Platform/FileManager.h"

#include "HVCore/Logging/HVDebugLog.h"

#include <QDesktopServices>
#include <QUrl>

namespace HV::DebugLog {

void openDebugLogInConsole()
{
    HVDebugLog::flushLog();
    QDesktopServices::openUrl(QUrl::fromLocalFile(HVDebugLog::logFileURL()));
}

void selectDebugLogInFileViewer()
{
    HVDebugLog::flushLog();
    FileManager::showItem(HVDebugLog::logFileURL());
}

} // namespace HV::DebugLog
