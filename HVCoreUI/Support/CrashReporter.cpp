/*
 * Finds the newest crash report named after the process and offers it as the pending one. The
 * constructor arms a one-shot timer; the scan it fires filters file names, reads a date out of
 * each, and weighs the newest date against the stored one and the current time before that file is
 * opened. What the scan knows of the process comes in through the Environment handed to the
 * constructor. A scan that finds nothing usable leaves the pending report as it was.
 */
#include "HVCoreUI/Support/CrashReporter.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Support/CrashReportWriter.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

// Kept behind a function that returns a reference, so that shared() can fill the pointer while
// sharedExists() can look at it without making a reporter.
CrashReporter*& sharedReporter()
{
    static CrashReporter* reporter = nullptr;
    return reporter;
}

// 7 days of 86400 seconds each. The scan compares with >=, so a report exactly this old is already
// ignored.
constexpr qint64 weekInSeconds = 604800;

} // namespace

CrashReporter::Environment CrashReporter::Environment::system()
{
    // The delay is not set here, so it keeps the one second the struct gives it.
    Environment environment;
    environment.folder = CrashReportWriter::reportsFolder();
    environment.processName = ApplicationSetup::processName();
    environment.isRunningAsMainApplication = AppSetup().isRunningAsMainApplication();
    environment.isAppStore = AppSetup().buildType().isAppStore();
    environment.applicationBuildNumber = AppSetup().applicationBuildNumber();
    // A function and not a value: the age of a report is measured when the scan runs, not when the
    // environment was put together.
    environment.now = [] { return QDateTime::currentDateTime(); };
    environment.settings = &SettingsManager::shared();
    return environment;
}

CrashReporter& CrashReporter::shared()
{
    // This must stay a reference. A plain pointer would leave the static null, and each call would
    // make another reporter with its own scan.
    CrashReporter*& reporter = sharedReporter();
    if (reporter == nullptr)
        reporter = new CrashReporter(Environment::system());
    return *reporter;
}

bool CrashReporter::sharedExists()
{
    return sharedReporter() != nullptr;
}

CrashReporter::CrashReporter(Environment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
    // Returning here leaves a reporter that works but never scans by itself; a direct call of
    // scanForCrashReport() still runs.
    if (!m_environment.isRunningAsMainApplication || m_environment.isAppStore)
        return;
    // With this as the context object, the timer's call is dropped if the reporter is destroyed
    // first.
    QTimer::singleShot(m_environment.delay, this, &CrashReporter::scanForCrashReport);
}

std::optional<CrashReporter::MatchingReport> CrashReporter::MatchingReport::fromFile(const QString& path,
                                                                                       const QString& processName)
{
    const QFileInfo info(path);
    // Cuts just the last suffix, so dots inside the process name survive and the prefix can still
    // be matched.
    QString rest = info.completeBaseName();
    if (rest.startsWith(processName))
        rest.remove(0, processName.size());
    if (rest.startsWith(QLatin1Char('-')))
        rest.remove(0, 1);
    // Anchored at both ends: a name with anything after the six time digits, such as a counter, is
    // no match. Static, so the expression is built once for all files.
    static const QRegularExpression pattern(
        QStringLiteral("^(?P<year>\\d{4})-(?P<month>\\d{2})-(?P<day>\\d{2})-(?P<time>\\d{6})$"));
    const QRegularExpressionMatch match = pattern.match(rest);
    if (!match.hasMatch()) {
        HVLog([&] { return QLatin1Char('\'') + info.fileName() + QStringLiteral("' does not match date regex."); });
        return std::nullopt;
    }
    const QString time = match.captured(QStringLiteral("time"));
    const QDate day(match.captured(QStringLiteral("year")).toInt(), match.captured(QStringLiteral("month")).toInt(),
                    match.captured(QStringLiteral("day")).toInt());
    // The six digits split in pairs: 142530 becomes 14, 25 and 30, that is 14:25:30.
    const QTime clock(time.mid(0, 2).toInt(), time.mid(2, 2).toInt(), time.mid(4, 2).toInt());
    const QDateTime date(day, clock);
    // The pattern checks digits, not ranges. A month of 13 or an hour of 25 gets this far and is
    // turned away here.
    if (!day.isValid() || !clock.isValid() || !date.isValid()) {
        HVLog([&] { return QStringLiteral("Invalid date format: ") + rest; });
        return std::nullopt;
    }
    return MatchingReport{path, date};
}

std::optional<CrashReporter::MatchingReport> CrashReporter::newestMatchingReport(const QList<MatchingReport>& reports)
{
    // For an empty list max_element returns the end iterator, which must not be dereferenced.
    if (reports.isEmpty())
        return std::nullopt;
    // The first of several with the latest date.
    return *std::max_element(reports.begin(), reports.end(),
                             [](const MatchingReport& first, const MatchingReport& second) { return first < second; });
}

void CrashReporter::scanForCrashReport()
{
    const QDir folder(m_environment.folder);
    if (!folder.exists() || !QFileInfo(m_environment.folder).isReadable()) {
        HVLog([&] {
            return QStringLiteral("Failed to start CrashReporter: The folder “") + m_environment.folder
                   + QStringLiteral("” couldn’t be listed.");
        });
        return;
    }
    QStringList candidates;
    // The hyphen belongs to the prefix: for a process "App" it keeps out the files of "AppHelper".
    const QString prefix = m_environment.processName + QLatin1Char('-');
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        // Both comparisons heed letter case, so a suffix "IPS" is passed over.
        if (QFileInfo(name).suffix() == QLatin1String("ips") && name.startsWith(prefix))
            candidates.append(folder.filePath(name));
    }
    // No files at all is the normal case and ends without a log entry; files without a usable date
    // are logged further down.
    if (candidates.isEmpty())
        return;
    QList<MatchingReport> reports;
    for (const QString& candidate : candidates) {
        if (std::optional<MatchingReport> report = MatchingReport::fromFile(candidate, m_environment.processName))
            reports.append(*report);
    }
    std::stable_sort(reports.begin(), reports.end());
    const std::optional<MatchingReport> newest = newestMatchingReport(reports);
    if (!newest) {
        HVLog([&] { return QStringLiteral("No max report: ") + candidates.join(QStringLiteral(", ")); });
        return;
    }
    HVCoreUISettings settings(*m_environment.settings);
    // A report with the very date stored counts as handled. With no stored date, nothing has been
    // handled yet and the scan goes on.
    if (const std::optional<QDateTime> handled = settings.lastReportedCrash(); handled && newest->date <= *handled)
        return;
    HVLog([&] { return QStringLiteral("Found ") + QString::number(reports.size()) + QStringLiteral(" crash reports"); });
    if (newest->date.secsTo(m_environment.now()) >= weekInSeconds) {
        HVLog("Ignoring last report as it's over a week old.");
        // Storing the date lets the next scan stop at the check above, until a newer report turns
        // up.
        settings.setLastReportedCrash(newest->date);
        return;
    }
    // Parsing can throw an HVError, which ends in the log: the pending report stays unset and no
    // signal goes out.
    try {
        setPendingCrashReport(
            CrashReport::fromFile(newest->url, newest->date, m_environment.applicationBuildNumber));
    } catch (const HVError& error) {
        HVLog([&] { return QStringLiteral("Failed to start CrashReporter: ") + error.errorDescription(); });
    }
}

void CrashReporter::setPendingCrashReport(CrashReport report)
{
    // An empty optional equals no report, so the first one always passes; an equal one sends no
    // second signal.
    if (m_pendingCrashReport == report)
        return;
    // Stored before the signal, because listeners read the report back through
    // pendingCrashReport().
    m_pendingCrashReport = std::move(report);
    Q_EMIT pendingCrashReportChanged();
}
