/*
 * Connects the crash reporter to the window registry: a changed pending report opens the window,
 * whose factory builds the view from a report held for the length of that call.
 */
#include "HVCoreUI/Support/CrashReporterWindow.h"

#include "HVCoreUI/Support/CrashReportView.h"
#include "HVCoreUI/Support/CrashReporter.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>

namespace {

// The report the next window is made with.
std::optional<CrashReport>& openingReport()
{
    static std::optional<CrashReport> report;
    return report;
}

} // namespace

void CrashReporterWindow::registerScene()
{
    WindowRegistry::shared().registerWindow(windowGroupID, []() -> QWidget* {
        if (!openingReport())
            return nullptr;
        return new CrashReportView(*openingReport());
    });
}

void CrashReporterWindow::follow(CrashReporter& reporter)
{
    // The reporter is sender and context alike, so the connection ends with it and the captured
    // reference cannot outlive it.
    QObject::connect(&reporter, &CrashReporter::pendingCrashReportChanged, &reporter, [&reporter] {
        if (const std::optional<CrashReport>& report = reporter.pendingCrashReport())
            open(*report);
    });
}

void CrashReporterWindow::open(const CrashReport& report)
{
    HVLog([&] { return QStringLiteral("Offering the crash report ") + QFileInfo(report.url).fileName() + QLatin1Char('.'); });
    // The factory takes no arguments and finds its report here. It has to run within open(), since
    // the holder is emptied right after.
    openingReport() = report;
    WindowRegistry::shared().open(windowGroupID);
    openingReport().reset();
}
