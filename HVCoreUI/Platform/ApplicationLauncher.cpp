/*
 * Opens files with an application by running gio launch on its desktop entry, and reports success
 * as the result of a coroutine.
 */
#include "HVCoreUI/Platform/ApplicationLauncher.h"

#include "HVCoreUI/Platform/DesktopProgram.h"

#include "HVCore/Logging/HVLog.h"

#include <QStandardPaths>
#include <QUrl>


namespace HV::ApplicationLauncher {

// The parameters are taken by value so that the coroutine owns them: the failure message still
// reads the path after the suspension.
QCoro::Task<bool> open(QString desktopEntryPath, QStringList files)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (program.isEmpty()) {
        HVLog("Cannot start applications: gio (libglib2.0-bin) is not installed.");
        co_return false;
    }
    auto running = DesktopProgram::run(program, QStringList{QStringLiteral("launch"), desktopEntryPath} + files);
    const std::optional<QString> failure = co_await running;
    // An empty optional means success; otherwise it holds the reason, which goes to the log.
    if (!failure)
        co_return true;
    HVLog([&] { return QStringLiteral("Cannot open files with ") + desktopEntryPath + QStringLiteral(" (") + *failure + QLatin1Char(')'); });
    co_return false;
}

} // namespace HV::ApplicationLauncher
