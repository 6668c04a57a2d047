// A program the UI library's tests start as a child process, for what
// changes the whole process: the debug log's file and the application's
// quitting, a crash, the windows at a scale of the screen other than the
// tests' own. The first argument names what it does; settings and logs go
// where XDG_CONFIG_HOME and XDG_DATA_HOME point. While logging is on its
// standard output goes into the log file.

#include "HVCoreUI/About/AboutWindow.h"
#include "HVCoreUI/Debugging/DebugLogMenu.h"
#include "HVCoreUI/Settings/PrivacySettingsPane.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Support/CrashReportWriter.h"
#include "HVCoreUI/Support/SupportWindow.h"
#include "HVCoreUI/System/LibraryLockManager.h"
#include "HVCoreUI/Windows/ScreenFitting.h"

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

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

// The settings, About and support windows opened one after the other as
// the application opens them (every window fits its screen), each kept
// until the window manager has framed it and its frame lies on the
// screen's free area (at most 10 seconds), then drawn from the screen into
// the folder and said in a line: its name, whether it is framed, whether
// full screen, and the frame's and the area's rectangles.
void showWindows(const QString& folder)
{
    HV::keepWindowsOnScreen();
    static std::optional<QString> selection;
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"Settings",
         [] {
             return new SettingsWindow({std::make_shared<PrivacySettingsPane>()},
                                       SettingsView::Selection::variable(&selection));
         }},
        {"About", [] { return new AboutWindow(std::nullopt, nullptr); }},
        {"Support", [] { return SupportWindow::make(); }},
    };
    const auto rectangle = [](const QRect& rect) {
        return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    };
    for (const auto& [name, make] : windows) {
        const std::unique_ptr<QWidget> window(make());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // The frame as the window manager has it now (Qt's own idea of it
        // follows later).
        const auto frame = [&] { return window->geometry().marginsAdded(window->windowHandle()->frameMargins()); };
        const auto framed = [&] { return !window->windowHandle()->frameMargins().isNull(); };
        const auto fullScreen = [&] { return bool(window->windowHandle()->windowStates() & Qt::WindowFullScreen); };
        const auto settled = [&] {
            return window->windowHandle()->isExposed() && (fullScreen() || (framed() && window->screen()->availableGeometry().contains(frame())));
        };
        const QDeadlineTimer deadline(10000);
        while (!settled() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
        const QRect area = window->screen()->availableGeometry();
        const QRect shot = frame().marginsAdded(QMargins(8, 8, 8, 8)).intersected(window->screen()->geometry());
        window->screen()->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
            .save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        print(QStringLiteral("%1 framed=%2 fullscreen=%3 frame=%4 area=%5")
                  .arg(QString::fromLatin1(name))
                  .arg(int(framed()))
                  .arg(int(fullScreen()))
                  .arg(rectangle(frame()), rectangle(area)));
        window->close();
    }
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
    } else if (mode == QLatin1String("windows-on-screen")) {
        showWindows(arguments.value(2));
    } else {
        return 2;
    }
    return 0;
}
