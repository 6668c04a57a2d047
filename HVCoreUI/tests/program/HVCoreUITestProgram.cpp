// A program the UI library's tests start as a child process, for what
// changes the whole process: the debug log's file and the application's
// quitting, a crash. The first argument names what it does; settings and logs go
// where XDG_CONFIG_HOME and XDG_DATA_HOME point. While logging is on its
// standard output goes into the log file.

#include "HVCoreUI/Debugging/DebugLogMenu.h"
#include "HVCoreUI/Support/CrashReportWriter.h"
#include "HVCoreUI/System/LibraryLockManager.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

void print(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// The item of the menu or one of its submenus with that text.
QAction* item(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction* found = item(action->menu(), text))
                return found;
        }
    }
    return nullptr;
}

// Writes through a pointer the compiler cannot see is null.
[[gnu::noinline]] void crash()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("debug-logging")) {
        // Started with logging off: the menu's switch turns it on and off.
        DebugLogMenu menu;
        print(QStringLiteral("on checked=%1").arg(item(&menu, QStringLiteral("On"))->isChecked()));
        item(&menu, QStringLiteral("On"))->trigger();
        HVLog("Reached the log");
        item(&menu, QStringLiteral("Off"))->trigger();
        HVLog("Never in the log");
        HVDebugLog::flushLog();
    } else if (mode == QLatin1String("clear-log")) {
        DebugLogMenu menu;
        item(&menu, QStringLiteral("On"))->trigger();
        HVLog("Before clearing");
        item(&menu, QStringLiteral("Clear Debug Log"))->trigger();
        HVLog("After clearing");
        HVDebugLog::flushLog();
    } else if (mode == QLatin1String("lock-at-quit")) {
        // The first folder's lock is acquired, the second's only handed out.
        const auto acquired = LibraryLockManager::shared().lock(QUrl::fromLocalFile(arguments.value(2)));
        const auto handedOut = LibraryLockManager::shared().lock(QUrl::fromLocalFile(arguments.value(3)));
        acquired->acquire();
        print(QStringLiteral("held=%1 file=%2").arg(acquired->isHeld()).arg(QFile::exists(acquired->lockFileURL().toLocalFile())));
        QTimer::singleShot(0, &application, &QCoreApplication::quit);
        application.exec();
        print(QStringLiteral("after quit held=%1").arg(acquired->isHeld()));
    } else if (mode == QLatin1String("crash")) {
        // Dies of SIGSEGV with the crash report writer installed.
        CrashReportWriter::install();
        print(QStringLiteral("folder=") + CrashReportWriter::reportsFolder());
        crash();
    } else if (mode == QLatin1String("fatal-error")) {
        // Stops through HVFatalError (SIGABRT) with the writer installed.
        CrashReportWriter::install();
        print(QStringLiteral("folder=") + CrashReportWriter::reportsFolder());
        HVFatalError(QStringLiteral("Stopped on purpose"));
    } else {
        return 2;
    }
    return 0;
}
