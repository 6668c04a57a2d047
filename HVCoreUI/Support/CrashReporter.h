#pragma once

#include "HVCoreUI/Support/CrashReport.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class SettingsManager;

// Looks, once, shortly after it is made, for the application's newest crash
// report in the diagnostic-reports folder (CrashReportWriter writes them),
// and publishes it as the pending report unless it was dealt with already
// ("HVLastReportedCrash"), is a week old or older, or comes from an older
// build. Only the windowed start-up makes the shared reporter: never the
// command line or the helper programs. Main thread.
class CrashReporter final : public QObject
{
    Q_OBJECT

public:
    using CrashReport = ::CrashReport;

    // A file whose name carries a valid date: "<process>-yyyy-MM-dd-HHmmss.ips",
    // in local time. Reports are ordered by date alone.
    struct MatchingReport final
    {
        QString url;
        QDateTime date;

        // None (and a log entry) when the name, less the process name and
        // "-", is not a date.
        static std::optional<MatchingReport> fromFile(const QString& path, const QString& processName);
        bool operator==(const MatchingReport&) const = default;
        bool operator<(const MatchingReport& other) const { return date < other.date; }
    };

    // What the reporter reads of the process; the system's are the real ones.
    struct Environment final
    {
        QString folder;
        QString processName;
        bool isRunningAsMainApplication = false;
        bool isAppStore = false;
        QString applicationBuildNumber;
        std::function<QDateTime()> now;
        // Where "HVLastReportedCrash" is kept.
        SettingsManager* settings = nullptr;
        // From making the reporter to the scan.
        std::chrono::milliseconds delay = std::chrono::seconds(1);

        static Environment system();
    };

    // The process's reporter, made (and its scan scheduled) on first use.
    static CrashReporter& shared();
    // Whether shared() has made it.
    static bool sharedExists();

    // Schedules the scan unless the process is not the application or is a
    // store build.
    explicit CrashReporter(Environment environment, QObject* parent = nullptr);

    // Set at most once, by a scan that parsed a report.
    const std::optional<CrashReport>& pendingCrashReport() const { return m_pendingCrashReport; }

    // The scan; runs by itself after the delay.
    void scanForCrashReport();

    // The latest of the reports (the first of equal ones); none for none.
    static std::optional<MatchingReport> newestMatchingReport(const QList<MatchingReport>& reports);

Q_SIGNALS:
    // The pending report changed (it is never set back to none).
    void pendingCrashReportChanged();

private:
    void setPendingCrashReport(CrashReport report);

    Environment m_environment;
    std::optional<CrashReport> m_pendingCrashReport;
};
