#pragma once

#include "HVCoreUI/Application/LaunchChecks.h"

#include "HVCore/Application/Version.h"
#include "HVCore/System/DiskSpaceChecker.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SettingsManager;

// The UI library's start-up, once per desktop program, on the main thread,
// after HVCore::initialize and with a QApplication made. Command-line
// programs never call it: they show nothing and need no interface.
class HVCoreUI final
{
public:
    // Where the start-up reads the process's facts and sends its events.
    // The system's are the real ones; tests pass their own.
    struct Environment final
    {
        std::function<QDateTime()> now;
        // The language code of the current locale ("de"); none or empty
        // gives "en".
        std::function<std::optional<QString>()> languageCode;
        // This launch counted (1 on the first launch).
        std::function<qint64()> launchCount;
        std::function<QString()> processName;
        std::function<bool()> runsNatively;
        // "x86-64" or "ARM64".
        std::function<QString()> architectureName;
        std::function<Version()> applicationVersion;
        std::function<Version()> systemVersion;
        // HVAnalytics::appName().
        std::function<QString()> analyticsAppName;
        // Sends a usage event, or nothing when the user turned them off or
        // no web service is configured.
        std::function<void(const QString&)> reportEvent;
        // The store of the library's flags.
        SettingsManager* settings = nullptr;
        // What shows low free space on a destination volume.
        std::function<std::shared_ptr<DiskSpaceChecker::UIWarningProvider>()> makeDiskSpaceWarningProvider;
        // The notices after launch.
        LaunchChecks::Environment launchChecks;

        static Environment system();
    };

    HVCoreUI() = delete;

    // Registers the library's string tables ("com.halvard.hv.core.ui", with
    // the table "AboutWindow"), installs the disk-space warnings and the
    // analytics switch of the privacy settings, reports the installation
    // (once, from the second launch on) and the month's usage (once a
    // month), and starts the launch checks 2 seconds later. Shows nothing
    // itself. A second call repeats every step.
    static void initialize();
    static void initialize(Environment environment);

    // "2026.03": the year and month that head every event name.
    static QString monthStamp(const QDate& date);
    // The process name in lower case up to its first blank.
    static QString productWord(const QString& processName);
};
