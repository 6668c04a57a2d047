#pragma once

#include <QString>

// Writes a crash report of the process when it dies of SIGSEGV, SIGBUS,
// SIGILL, SIGFPE or SIGABRT (HVFatalError aborts, so its stops are reported
// too): "<process>-yyyy-MM-dd-HHmmss.ips" (local time) in the
// diagnostic-reports folder, one JSON header line and a JSON body with
// "bundleInfo", the crashed thread ("triggered", its frames with image
// index, offset into the image and, for exported functions of a library,
// the symbol and the offset into it) and the loaded images. Only the thread
// that crashed can be traced from inside the process. The handler makes
// only async-signal-safe calls on what install() prepared, then restores
// the default action and raises the signal again, so the process still
// dies of it. The windowed start-up installs it; the command line and the
// helper programs do not.
class CrashReportWriter final
{
public:
    CrashReportWriter() = delete;

    // ~/.local/share/<application identifier>/DiagnosticReports (the
    // generic data location, as the Logs folder beside it).
    static QString reportsFolder();

    // Prepares the folder, the names and the buffers and installs the
    // handler, once per process (later calls do nothing). Main thread,
    // after the core library's start-up.
    static void install();
    static bool isInstalled();
};
