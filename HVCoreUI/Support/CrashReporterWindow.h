#pragma once

#include "HVCoreUI/Support/CrashReport.h"

#include <QString>

class CrashReporter;

// The crash report window's scene: the window registry's window
// "CrashReporterWindowGroup" shows a CrashReportView of the report it was
// opened with. The registry keeps one window per identifier, and the
// reporter offers at most one report a launch. Main thread.
class CrashReporterWindow final
{
public:
    CrashReporterWindow() = delete;

    static inline const QString windowGroupID = QStringLiteral("CrashReporterWindowGroup");

    // Registers the window's factory (opened without a report, it shows
    // nothing).
    static void registerScene();
    // Opens the window whenever the reporter's pending report changes to a
    // report; the report it holds already opens nothing.
    static void follow(CrashReporter& reporter);
    // Opens (or raises) the window with the report.
    static void open(const CrashReport& report);
};
