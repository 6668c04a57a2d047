/*
 * Exercises the reporter on folders of small hand-made reports, and the parser on its own. Most
 * reporter tests write files, run one scan at a chosen "now", then compare the offered report, the
 * log and the stored date of the last report dealt with. That date is an application setting
 * shared by the tests, so a ScopedLastReportedCrash is set up before scanning wherever the date
 * matters. The last test skips the reporter and checks the text made from the threads.
 */
#include "CrashReportFixtures.h"

#include "HVCoreUI/Support/CrashReport.h"

#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/QtPrinters.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QSignalSpy>
#include <QTest>

using namespace CrashReportTesting;

namespace {

// The same moment as "2025-01-15-123456" in the file names, in local time. The two must be changed
// together.
const QDateTime reportDate(QDate(2025, 1, 15), QTime(12, 34, 56));

// The report the scan publishes, or none.
std::optional<CrashReport> scan(const QString& folder, const QDateTime& now, CrashReporter::Environment* changed = nullptr)
{
    CrashReporter::Environment setting = environment(folder, now);
    if (changed != nullptr) {
        changed->folder = folder;
        setting = *changed;
    }
    // Calls the scan directly, so no delay or event loop is involved. The result is returned by
    // value because the reporter ends with this function.
    CrashReporter reporter(setting);
    reporter.scanForCrashReport();
    return reporter.pendingCrashReport();
}

// Parses a body without a scan. Date and build number are handed in, so neither the age nor the
// stored date plays a part.
CrashReport parse(const QByteArray& json)
{
    ReportFolder folder;
    return CrashReport::fromFile(folder.write(QStringLiteral("talvo-2025-01-15-123456.ips"), reportFile(json)), reportDate,
                                 QStringLiteral("100"));
}

} // namespace

// Only "<process>-….ips" counts; the newest by the date in the name wins,
// whatever the files' own dates; another word before the date is logged.
TEST(CrashReporter, TheNewestMatchingReportIsOffered)
{
    const ScopedLastReportedCrash stored;
    ReportFolder folder;
    const QString newest = folder.write(QStringLiteral("talvo-2025-01-15-123456.ips"), reportFile(body()));
    folder.write(QStringLiteral("talvo-2025-01-14-120000.ips"), reportFile(body()));
    // This file and the "other-" one carry a later date than the expected winner, so a scan that
    // ignored the extension or the process name would pick the wrong report.
    folder.write(QStringLiteral("talvo-2025-01-16-000000.txt"), reportFile(body()));
    folder.write(QStringLiteral("other-2025-01-16-000000.ips"), reportFile(body()));
    folder.write(QStringLiteral("talvo-extra-2025-01-15-123456.ips"), reportFile(body()));
    // Has the right shape but names a day that does not exist, so it passes the pattern and fails
    // only when the date is converted.
    folder.write(QStringLiteral("talvo-2025-02-30-120000.ips"), reportFile(body()));
    LogCapture log;
    const std::optional<CrashReport> report = scan(folder.path(), reportDate.addSecs(3600));
    ASSERT_TRUE(report) << log.text().toStdString();
    EXPECT_EQ(report->url, newest);
    EXPECT_EQ(report->date, reportDate);
    EXPECT_EQ(log.count(QStringLiteral("'talvo-extra-2025-01-15-123456.ips' does not match date regex.")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Invalid date format: 2025-02-30-120000")), 1);
    // The two are the reports of 14 and 15 January; the other four files drop out before the
    // newest is chosen.
    EXPECT_EQ(log.count(QStringLiteral("Found 2 crash reports")), 1);
    EXPECT_FALSE(log.text().contains(QStringLiteral("other-"))) << log.text().toStdString();
    // Offering a report does not mark it as dealt with.
    EXPECT_EQ(HVCoreUISettings::application().lastReportedCrash(), std::nullopt);

    // Only names without a date: nothing, and the candidates are named.
    ReportFolder undated;
    undated.write(QStringLiteral("talvo-undated.ips"), reportFile(body()));
    EXPECT_FALSE(scan(undated.path(), reportDate));
    EXPECT_TRUE(log.text().contains(QStringLiteral("No max report: ") + undated.path())) << log.text().toStdString();

    EXPECT_EQ(CrashReporter::newestMatchingReport({}), std::nullopt);
    const CrashReporter::MatchingReport first{QStringLiteral("a"), reportDate};
    const CrashReporter::MatchingReport second{QStringLiteral("b"), reportDate};
    // With equal dates the earlier entry of the list is kept.
    EXPECT_EQ(CrashReporter::newestMatchingReport({first, second}), first);
}

// A report dealt with is not offered again, one a week old is stored as
// dealt with, one of an older build is left for the next launch; the
// command line and store builds never look.
TEST(CrashReporter, WhatIsNotOffered)
{
    ReportFolder folder;
    folder.write(QStringLiteral("talvo-2025-01-15-123456.ips"), reportFile(body()));
    struct Case
    {
        const char* name;
        std::optional<QDateTime> stored;
        // Seconds from the report's date to the "now" of the scan.
        qint64 age;
        bool offered;
        std::optional<QDateTime> storedAfterwards;
    };
    // Both limits are tested on each side. A stored date equal to the report's hides it, while one
    // second earlier does not. A week is 7 * 24 * 3600 = 604800 seconds: at exactly that age the
    // report is dropped and its date stored, at 604799 it is still offered and nothing is stored.
    const QList<Case> cases{
        {"dealt with", reportDate, 60, false, reportDate},
        {"stored a second earlier", reportDate.addSecs(-1), 60, true, reportDate.addSecs(-1)},
        {"a week old", std::nullopt, 604800, false, reportDate},
        {"a second younger", std::nullopt, 604799, true, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Seeds the setting anew for each case, since a scan may change it and the next case would
        // then start from that value.
        const ScopedLastReportedCrash stored(testCase.stored);
        LogCapture log;
        EXPECT_EQ(scan(folder.path(), reportDate.addSecs(testCase.age)).has_value(), testCase.offered);
        EXPECT_EQ(HVCoreUISettings::application().lastReportedCrash(), testCase.storedAfterwards);
        EXPECT_EQ(log.count(QStringLiteral("Ignoring last report as it's over a week old.")), testCase.age >= 604800 ? 1 : 0);
    }

    const ScopedLastReportedCrash stored;
    LogCapture log;
    ReportFolder older;
    older.write(QStringLiteral("talvo-2025-01-15-123456.ips"), reportFile(body("99")));
    // "Now" is the report's own date, so its age is zero and only the build number can rule it
    // out.
    EXPECT_FALSE(scan(older.path(), reportDate));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Ignoring report talvo-2025-01-15-123456.ips as it's from a previous "
                                                   "version of the app (bundleVersion: 99 < 100).")))
        << log.text().toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("Failed to start CrashReporter: oldAppVersion")));
    // Unlike a report that is too old, this one leaves the setting alone.
    EXPECT_EQ(HVCoreUISettings::application().lastReportedCrash(), std::nullopt);
    // A newer or missing build number passes.
    for (const QByteArray& json : {body("101"), body().replace("\"bundleInfo\":{\"CFBundleVersion\":\"100\"},", "")}) {
        ReportFolder accepted;
        accepted.write(QStringLiteral("talvo-2025-01-15-123456.ips"), reportFile(json));
        EXPECT_TRUE(scan(accepted.path(), reportDate));
    }

    // Not the application, or a store build: no scan, even when it is due.
    for (const bool appStore : {false, true}) {
        // Each pass breaks one condition only: first it is not the main application but no store
        // build either, then it is the main application but a store build.
        CrashReporter::Environment setting = environment(folder.path(), reportDate);
        setting.isRunningAsMainApplication = appStore;
        setting.isAppStore = appStore;
        setting.delay = std::chrono::milliseconds(0);
        CrashReporter reporter(setting);
        // Runs the event loop well past the zero delay, so a scan that had been scheduled would
        // have happened by now.
        QTest::qWait(50);
        EXPECT_FALSE(reporter.pendingCrashReport());
    }
    // The application's scan runs by itself after the delay, and tells.
    CrashReporter::Environment setting = environment(folder.path(), reportDate);
    // Nothing is stored at this point, so the report in the first folder qualifies again.
    setting.delay = std::chrono::milliseconds(10);
    CrashReporter reporter(setting);
    // Connected before the event loop runs, so the signal of the delayed scan cannot be missed.
    QSignalSpy changes(&reporter, &CrashReporter::pendingCrashReportChanged);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return reporter.pendingCrashReport().has_value(); }));
    EXPECT_EQ(changes.size(), 1);
}

// Broken files and folders log their line and offer nothing.
TEST(CrashReporter, BadInputOffersNothing)
{
    const ScopedLastReportedCrash stored;
    struct Case
    {
        const char* name;
        QByteArray contents;
        QString logged;
    };
    // The cases fail at successive stages: decoding, JSON syntax, an object at the top level, the
    // "threads" key, its element type, and a thread marked as crashed. "only the header" is passed
    // without reportFile(), so no body follows the header.
    const QList<Case> cases{
        {"not UTF-8", reportFile("{\"a\":\"\xff\xfe\"}"), QStringLiteral("isn’t in UTF-8")},
        {"not JSON", reportFile("{threads"), QStringLiteral("isn’t in the correct format")},
        {"only the header", "{\"app_name\":\"talvo\"}", QStringLiteral("isn’t in the correct format")},
        {"an array", reportFile("[1, 2]"), QStringLiteral("is not a [String : Any].")},
        {"no threads", reportFile("{\"usedImages\":[]}"), QStringLiteral("No 'threads' key in {\"usedImages\":[]}")},
        {"threads not objects", reportFile("{\"threads\":[1]}"), QStringLiteral("Failed to start CrashReporter: missingThreads")},
        {"none crashed", reportFile("{\"threads\":[{\"frames\":[]}]}"),
         QStringLiteral("Failed to start CrashReporter: noCrashThreadFound")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ReportFolder folder;
        // The name is valid and matches the date of the scan, so only the contents can cause the
        // failure.
        folder.write(QStringLiteral("talvo-2025-01-15-123456.ips"), testCase.contents);
        LogCapture log;
        EXPECT_FALSE(scan(folder.path(), reportDate));
        EXPECT_TRUE(log.text().contains(testCase.logged)) << log.text().toStdString();
        // The specific line alone is not enough; the scan must also end in the general failure
        // line.
        EXPECT_TRUE(log.text().contains(QStringLiteral("Failed to start CrashReporter: "))) << log.text().toStdString();
    }
    // A folder that cannot be listed (a file), and one that does not exist.
    ReportFolder folder;
    // write() returns the path of the new file, which is then passed off as a folder.
    for (const QString& path : {folder.write(QStringLiteral("plain"), "x"), folder.path() + QStringLiteral("/missing")}) {
        LogCapture log;
        EXPECT_FALSE(scan(path, reportDate));
        EXPECT_TRUE(log.text().contains(QStringLiteral("Failed to start CrashReporter: "))) << log.text().toStdString();
    }
}

// The text blocks: padded columns, skipped threads keep their numbers,
// missing parts shown as such, the later crashed thread wins.
TEST(CrashReport, ThreadsBecomeTextBlocks)
{
    // The name column is as wide as the longest image name: "abcdefg" has 7 characters and gets 3
    // spaces to reach the 10 of "abcdefghij". The image without a name adds nothing to the width.
    // A symbol location is accepted as a number or as a string, so "12" gives "+ 12".
    const CrashReport padded = parse(R"({"usedImages":[{"name":"abcdefg"},{"name":"abcdefghij"},{"path":"/nameless"}],"threads":[
        {"triggered":true,"frames":[{"imageIndex":0,"symbol":"first","symbolLocation":5},
                                    {"imageIndex":1,"symbol":"second","symbolLocation":"12"}]}]})");
    EXPECT_EQ(padded.crashedThreadStackTrace, QStringLiteral("Thread 0 Crashed\n0\tabcdefg   \t\t\tfirst + 5\n"
                                                             "1\tabcdefghij\t\t\tsecond + 12"));
    // The full trace ends with a newline that the crashed thread's own text lacks.
    EXPECT_EQ(padded.fullStackTrace, padded.crashedThreadStackTrace + QStringLiteral("\n"));
    EXPECT_TRUE(padded.fullStackTrace.endsWith(QLatin1Char('\n')));

    LogCapture log;
    const CrashReport skipped = parse(R"({"usedImages":[{"name":"one"},{"path":"/nameless"}],"threads":[
        {"frames":[{"imageIndex":-1},{"imageIndex":7,"symbol":"s"},{"imageIndex":"0"},{"imageIndex":0.5},{"imageIndex":1}]},
        {"name":"no frames"},
        {"triggered":1,"frames":[]},
        {"triggered":true,"frames":[{"imageIndex":0,"symbol":"last","symbolLocation":3}]}]})");
    EXPECT_TRUE(log.text().contains(QStringLiteral("Missing frames for {\"name\":\"no frames\"}"))) << log.text().toStdString();
    const QStringList lines = skipped.fullStackTrace.split(QLatin1Char('\n'));
    // Thread 1 has no frames and leaves no block, yet the next one is still Thread 2. An empty
    // frame list does leave a block, with just its heading. One empty line separates the blocks,
    // and the last empty entry comes from the closing newline. "one" is not padded to the width of
    // "<unknown>".
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Thread 0"), QStringLiteral("0\t<unknown>\t\t\t???? + 0"),
                                  QStringLiteral("1\t<unknown>\t\t\ts + 0"), QStringLiteral("2\t<unknown>\t\t\t???? + 0"),
                                  QStringLiteral("3\t<unknown>\t\t\t???? + 0"), QStringLiteral("4\t<unknown>\t\t\t???? + 0"),
                                  QString(), QStringLiteral("Thread 2 Crashed"), QString(),
                                  QStringLiteral("Thread 3 Crashed"), QStringLiteral("0\tone\t\t\tlast + 3"), QString()}));
    EXPECT_EQ(skipped.crashedThreadStackTrace, QStringLiteral("Thread 3 Crashed\n0\tone\t\t\tlast + 3"));
    EXPECT_EQ(skipped.date, reportDate);
    // The contents keep the file's header line in front of the body.
    EXPECT_TRUE(skipped.reportFileContents.startsWith(QStringLiteral("{\"app_name\"")));
}
