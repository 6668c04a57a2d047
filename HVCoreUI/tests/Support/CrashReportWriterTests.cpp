/*
 * Follows one crash report from the child process that dies to the reporter that offers it. Each
 * case goes through the same steps: run the child, find the single file it left, take the date
 * from its name, parse it, then let a CrashReporter scan the same folder. The steps depend on each
 * other, so an ASSERT that fails ends the whole test, including the case still to come.
 */
#include "CrashReportFixtures.h"

#include "HVCoreUI/Support/CrashReport.h"
#include "HVCoreUI/Support/CrashReportWriter.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "UITestProgram.h"

#include <QDir>
#include <QRegularExpression>

#include <csignal>

using namespace CrashReportTesting;

// A child that installs the writer and writes through a null pointer dies
// of SIGSEGV (one that stops through HVFatalError, of SIGABRT) and leaves a
// report that the parser reads and the next start of the reporter offers.
TEST(CrashReportWriter, ACrashLeavesAReportThatTheNextLaunchOffers)
{
    struct Case
    {
        const char* mode;
        int signal;
        const char* signalName;
    };
    for (const Case& testCase : {Case{"crash", SIGSEGV, "SIGSEGV"}, Case{"fatal-error", SIGABRT, "SIGABRT"}}) {
        SCOPED_TRACE(testCase.mode);
        UITestProgram program;
        // The date in a report's name has whole seconds only, so it can lie just before the moment
        // the child started. The lower bound is therefore loosened here and once more in the
        // comparison below.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        program.run({QString::fromLatin1(testCase.mode)});
        EXPECT_EQ(program.crashSignal, testCase.signal);
        // The path is built here independently of the child, which prints its own choice on a
        // "folder=" line, so both sides must agree on it.
        const QString folder = program.home.filePath(QStringLiteral("data/com.halvard.HVCoreUITestProgram/DiagnosticReports"));
        EXPECT_TRUE(program.lines.contains(QStringLiteral("folder=") + folder)) << program.lines.join(QLatin1Char('\n')).toStdString();

        const QStringList reports = QDir(folder).entryList({QStringLiteral("*.ips")}, QDir::Files);
        // Must be an ASSERT, because first() below needs a list that is not empty.
        ASSERT_EQ(reports.size(), 1) << QDir(folder).entryList().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^HVCoreUITestProgram-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.ips$"))
                        .match(reports.first())
                        .hasMatch())
            << reports.first().toStdString();
        const std::optional<CrashReporter::MatchingReport> matching = CrashReporter::MatchingReport::fromFile(
            folder + QLatin1Char('/') + reports.first(), QStringLiteral("HVCoreUITestProgram"));
        ASSERT_TRUE(matching);
        EXPECT_GE(matching->date, started.addSecs(-1));
        EXPECT_LE(matching->date, QDateTime::currentDateTime().addSecs(1));

        // The URL, date and build number must be those the reporter will use, since its result is
        // compared with this report at the end.
        const CrashReport report = CrashReport::fromFile(matching->url, matching->date, QStringLiteral("41"));
        EXPECT_TRUE(report.crashedThreadStackTrace.startsWith(QStringLiteral("Thread 0 Crashed\n0\t")))
            << report.crashedThreadStackTrace.toStdString();
        EXPECT_TRUE(report.reportFileContents.contains(QStringLiteral("\"CFBundleVersion\":\"41\"")));
        EXPECT_TRUE(report.reportFileContents.contains(QStringLiteral("\"signal\":\"") + QLatin1String(testCase.signalName)));
        // The frames run from the crash down to the C library's start, whose
        // exported function is named.
        if (testCase.signal == SIGSEGV) {
            // Only the null write dies in the program's own code. SIGABRT is raised inside the C
            // library, so the top frame of that case belongs to another image.
            EXPECT_TRUE(report.crashedThreadStackTrace.startsWith(QStringLiteral("Thread 0 Crashed\n0\tHVCoreUITestProgram")));
        }
        EXPECT_TRUE(report.crashedThreadStackTrace.contains(QStringLiteral("__libc_start_main")))
            << report.crashedThreadStackTrace.toStdString();

        // The next launch's reporter offers it.
        const ScopedLastReportedCrash stored;
        // The process name has to match the start of the file name, and the build must not be
        // above the report's 41, or the scan would skip the file.
        CrashReporter::Environment setting = environment(folder, QDateTime::currentDateTime());
        setting.processName = QStringLiteral("HVCoreUITestProgram");
        setting.applicationBuildNumber = QStringLiteral("41");
        setting.delay = std::chrono::milliseconds(10);
        CrashReporter reporter(setting);
        // The scan starts by itself after the delay, so the test waits for it and dereferences the
        // report only once there is one.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return reporter.pendingCrashReport().has_value(); }));
        EXPECT_EQ(*reporter.pendingCrashReport(), report);
    }
}
