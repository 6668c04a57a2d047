/*
 * Drives HVCoreUI::initialize() through simulated program starts and checks what each one reports,
 * stores, installs and shows. The fixture's environment() turns its member variables into the
 * closures that initialize() asks for facts, and the hooks write into events, waits and presented.
 * A test changes members, calls launch() and compares those lists, while the settings store
 * carries over from one launch to the next as it would for one installation. Two tests swap hooks
 * for real parts: one the analytics sink with a local HTTP server, the other the timers and the
 * dialog.
 */
#include "HVCoreUI/HVCoreUI.h"

#include "HVCoreUI/Application/HVCoreUIOpenDialogs.h"
#include "HVCoreUI/Application/HVPrivacyPolicyRule+Analytics.h"
#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Notifications/DefaultUIWarningProvider.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Application/HVPrivacyPolicyRule.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/ScopedHook.h"
#include "HVCore/tests/TestHTTPServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using Prompt = HVCoreUIOpenDialogs::Prompt;
using namespace std::chrono_literals;

namespace {

// Does nothing when asked to warn. The test needs just an object with an address of its own, so
// that it can tell whether exactly this provider became the default.
class RecordingWarningProvider final : public DiskSpaceChecker::UIWarningProvider
{
public:
    void showWarning(const QString&, quint64, qint64) override {}
};

// One installation on a settings file of its own: every call of launch()
// is one start of the program with the facts the test set.
class HVCoreUIStartUp : public ::testing::Test
{
protected:
    // The policy list is shared by the whole process and initialize() appends to it, so the list
    // as it was before the test is assigned back through the returned reference. Otherwise the
    // rule count would grow from test to test.
    ~HVCoreUIStartUp() override
    {
        HVPrivacyPoliciesProvider::privacyPolicies() = m_savedPolicies;
        QFile::remove(SettingsManager::suiteFilePath(m_suite));
    }

    // The closures capture this and read the members when they are called, so an environment built
    // earlier still sees later changes to now, language or launchCount. It must not be used after
    // the fixture is gone.
    HVCoreUI::Environment environment()
    {
        HVCoreUI::Environment environment;
        environment.now = [this] { return now; };
        environment.languageCode = [this] { return language; };
        environment.launchCount = [this] { return launchCount; };
        environment.processName = [] { return QStringLiteral("talvo"); };
        environment.runsNatively = [this] { return runsNatively; };
        environment.architectureName = [] { return QStringLiteral("x86-64"); };
        environment.applicationVersion = [] { return Version(4, 0, 1); };
        environment.systemVersion = [this] { return systemVersion; };
        environment.analyticsAppName = [] { return HVAnalytics::appName(QStringLiteral("talvo"), 4); };
        environment.reportEvent = [this](const QString& name) { events.append(name); };
        environment.settings = &store;
        // A null provider by default; InstallsTheWarningProviderAndTheAnalyticsRule puts a real
        // object in its place.
        environment.makeDiskSpaceWarningProvider = [] { return std::shared_ptr<DiskSpaceChecker::UIWarningProvider>(); };
        LaunchChecks::Environment& checks = environment.launchChecks;
        checks.isSystemPrerelease = [this] { return prerelease; };
        checks.systemVersion = [this] { return systemVersion; };
        // Copied as a value, unlike the closures around it. A changed requirement takes effect
        // only in an environment built afterwards, which is why launch() builds a new one each
        // time.
        checks.requiredSystemVersion = requiredSystemVersion;
        // Notes the requested delay and returns a task that is already finished, so the checks run
        // to their end inside initialize() and a test can compare results right after launch().
        // The inner coroutine lambda captures nothing, because its captures would die with the
        // temporary lambda object and not with the coroutine.
        checks.wait = [this](std::chrono::milliseconds time) {
            waits.append(time);
            return []() -> QCoro::Task<> { co_return; }();
        };
        // Notes the prompt and passes it to recordShown(), so that the store knows about it at the
        // next launch without a dialog being opened.
        checks.present = [this](Prompt prompt) {
            presented.append(prompt);
            // Dismissed at once with OK.
            dialogs.recordShown(prompt);
            return []() -> QCoro::Task<> { co_return; }();
        };
        checks.settings = &store;
        return environment;
    }

    // Empties the three records first, so that expectations after a launch cover that start alone.
    // The store is left as it is: what earlier launches wrote decides what this one does.
    void launch()
    {
        events.clear();
        waits.clear();
        presented.clear();
        HVCoreUI::initialize(environment());
    }

    HVCoreUISettings settings() { return HVCoreUISettings(store); }

    // The defaults describe a first native launch on release system 14.6.1 in March 2026, with a
    // German locale. A test sets just the facts it is about.
    QDateTime now{QDate(2026, 3, 14), QTime(10, 0)};
    std::optional<QString> language = QStringLiteral("de");
    qint64 launchCount = 1;
    bool runsNatively = true;
    Version systemVersion{14, 6, 1};
    bool prerelease = false;
    // Empty means that the build announces no coming requirement, so no version notice is due.
    std::optional<Version> requiredSystemVersion;

    QStringList events;
    QList<std::chrono::milliseconds> waits;
    QList<Prompt> presented;

private:
    // Initialized while the fixture is constructed, before a test body can start the program, so
    // it holds the list without the rules added by the test.
    QList<HVPrivacyPolicyRule> m_savedPolicies = HVPrivacyPoliciesProvider::privacyPolicies();
    // A fresh UUID gives each test a settings file of its own, so flags from another test or an
    // aborted run cannot leak in.
    QString m_suite = QStringLiteral("test.startup.") + QUuid::createUuid().toString(QUuid::WithoutBraces);

protected:
    // The order of declaration matters: store is built from m_suite, and dialogs takes the address
    // of store, so each has to come after the one it uses.
    SettingsManager store{m_suite};
    HVCoreUIOpenDialogs dialogs{HVCoreUIOpenDialogs::Configuration{&store, QStringLiteral("Talvo"), {}, {}, {}}};
};

} // namespace

TEST_F(HVCoreUIStartUp, InstallationAndMonthlyUsageEvents)
{
    // The parts that follow the facts set above: the month 2026.03 comes from the clock, 14 is the
    // first number of system version 14.6.1, and x86-64 is the architecture name.
    const QStringList usage{QStringLiteral("2026.03.talvo.4.4.usage.Linux.14"), QStringLiteral("2026.03.talvo.4.4.usage.Linux.x86-64")};

    // The first launch leaves the installation to a later one.
    launch();
    EXPECT_EQ(events, usage);
    EXPECT_FALSE(settings().didReportInstallation());
    EXPECT_EQ(settings().lastUsageReport(), QStringLiteral("2026.03"));

    // The second reports it, once.
    launchCount = 2;
    launch();
    // Usage is missing here because the first launch already stored 2026.03. The installation
    // events carry the language and, unlike usage, the full system version.
    EXPECT_EQ(events, (QStringList{QStringLiteral("2026.03.talvo.4.installation.de"),
                                   QStringLiteral("2026.03.talvo.4.installation.os.14.6.1")}));
    EXPECT_TRUE(settings().didReportInstallation());

    // Later launches in the month send nothing; the next month's first sends
    // the usage again.
    launchCount = 3;
    // The last minute of March still gives the stamp 2026.03, equal to the stored one. Two minutes
    // later the stamp is 2026.04, so usage is due by calendar month and not by days passed since
    // the last report.
    now = QDateTime(QDate(2026, 3, 31), QTime(23, 59));
    launch();
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
    launchCount = 4;
    now = QDateTime(QDate(2026, 4, 1), QTime(0, 1));
    launch();
    EXPECT_EQ(events, (QStringList{QStringLiteral("2026.04.talvo.4.4.usage.Linux.14"),
                                   QStringLiteral("2026.04.talvo.4.4.usage.Linux.x86-64")}));
    EXPECT_EQ(settings().lastUsageReport(), QStringLiteral("2026.04"));
}

// Launch count 2 is the one at which the installation would be reported, so the empty event list
// comes from runsNatively being false and not from a launch that is too early.
TEST_F(HVCoreUIStartUp, TranslatedProcessesAndLocalesWithoutALanguage)
{
    // Under translation: nothing is sent and no flag changes.
    launchCount = 2;
    runsNatively = false;
    launch();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(settings().didReportInstallation());
    EXPECT_EQ(settings().lastUsageReport(), std::nullopt);

    // A locale without a language reports "en"; the month stamp pads.
    runsNatively = true;
    // The launch count is still 2 and the translated launch left both flags unset, so this native
    // start reports the installation after all. Year 987 and month 1 become 0987.01.
    language = std::nullopt;
    now = QDateTime(QDate(987, 1, 2), QTime(3, 4));
    launch();
    // value(0) gives an empty string when no event was sent, so the check fails cleanly where an
    // index would abort the run.
    EXPECT_EQ(events.value(0), QStringLiteral("0987.01.talvo.4.installation.en"));
    EXPECT_EQ(HVCoreUI::monthStamp(QDate(2026, 11, 30)), QStringLiteral("2026.11"));
    // The product word is the first word in lower case: "Talvo Pro 4" loses both "Pro" and the
    // number.
    EXPECT_EQ(HVCoreUI::productWord(QStringLiteral("Talvo Pro 4")), QStringLiteral("talvo"));
    EXPECT_EQ(HVCoreUI::productWord(QStringLiteral("Talvo")), QStringLiteral("talvo"));
}

// Through the real event sink: with analytics off the web service hears
// nothing, and both flags are still written.
TEST_F(HVCoreUIStartUp, EventsReachTheWebServiceOnlyWithAnalyticsOn)
{
    TestHTTPServer server;
    server.setResponse("/analytics/event/", TestHTTPServer::answer(200, {}));
    // The real sink works with the process-wide settings, not with the fixture's store. Both raw
    // values are saved here and written back at the end; the checks between are EXPECTs, so a
    // failed one still reaches that restore.
    SettingsManager& shared = SettingsManager::shared();
    const QVariant savedBase = shared.storedObject(WebService::baseURLSettingKey());
    const QVariant savedSwitch = shared.storedObject(SettingsManager::areAnalyticsEnabledKey().persistenceKey.rawValue);
    shared.storeObject(server.url(QString()).toString(), WebService::baseURLSettingKey());

    HVCoreUI::Environment sending = environment();
    // Replaces the recording hook, so events stays empty in this test and the server is the
    // witness.
    sending.reportEvent = [](const QString& name) { HVAnalytics::shared().reportEvent(name); };
    launchCount = 2;
    shared.setAreAnalyticsEnabled(false);
    HVCoreUI::initialize(sending);
    EXPECT_TRUE(settings().didReportInstallation());
    EXPECT_EQ(settings().lastUsageReport(), QStringLiteral("2026.03"));
    // That nothing arrives cannot be waited for as a condition, so a request gets 300 ms in which
    // it could show up.
    QTest::qWait(300);
    EXPECT_EQ(server.connectionCount(), 0);

    shared.setAreAnalyticsEnabled(true);
    // The start with analytics off wrote both flags, which would silence the next one. With them
    // cleared, launch count 2 owes two installation and two usage events, the four requests
    // awaited below.
    settings().setDidReportInstallation(false);
    settings().setLastUsageReport(std::nullopt);
    HVCoreUI::initialize(sending);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return server.requests().size() == 4; }));
    QStringList bodies;
    for (const TestHTTPServer::Request& request : server.requests())
        bodies.append(QString::fromUtf8(request.body));
    EXPECT_TRUE(bodies.contains(QStringLiteral("event=2026.03.talvo.4.installation.de"))) << bodies.join(QLatin1Char(' ')).toStdString();

    shared.storeObject(savedBase, WebService::baseURLSettingKey());
    shared.storeObject(savedSwitch, SettingsManager::areAnalyticsEnabledKey().persistenceKey.rawValue);
}

TEST_F(HVCoreUIStartUp, InstallsTheWarningProviderAndTheAnalyticsRule)
{
    const auto provider = std::make_shared<RecordingWarningProvider>();
    // Puts the previous default provider back when the test ends, also when an ASSERT leaves it
    // early.
    const ScopedHook<std::shared_ptr<DiskSpaceChecker::UIWarningProvider>> restore(
        &DiskSpaceChecker::setDefaultUIWarningProvider, DiskSpaceChecker::defaultUIWarningProvider());
    HVCoreUI::Environment installing = environment();
    installing.makeDiskSpaceWarningProvider = [provider] { return provider; };
    // Counted relative to the list's present size, since the shared list may already hold rules
    // from elsewhere.
    const qsizetype rulesBefore = HVPrivacyPoliciesProvider::privacyPolicies().size();
    HVCoreUI::initialize(installing);
    EXPECT_EQ(DiskSpaceChecker::defaultUIWarningProvider(), provider);
    ASSERT_EQ(HVPrivacyPoliciesProvider::privacyPolicies().size(), rulesBefore + 1);
    // A reference into the shared list. Appending may move the elements, so it is read only before
    // the second initialize() below.
    const HVPrivacyPolicyRule& rule = HVPrivacyPoliciesProvider::privacyPolicies().constLast();
    EXPECT_EQ(rule.name, QStringLiteral("Send Anonymous Analytics"));
    EXPECT_EQ(rule.settingsKey.persistenceKey.rawValue, QStringLiteral("YRAnalyticsEnabled"));
    EXPECT_FALSE(rule.reversePreferencesLogic);
    EXPECT_TRUE(rule.description && rule.description->startsWith(QStringLiteral("Sends anonymous analytics")));
    // A second start repeats every step.
    HVCoreUI::initialize(installing);
    // The rule is appended again without a look for an equal one, so each call of initialize() in
    // a process adds an entry.
    EXPECT_EQ(HVPrivacyPoliciesProvider::privacyPolicies().size(), rulesBefore + 2);
    HVPrivacyPoliciesProvider::privacyPolicies().remove(rulesBefore, 2);

    // The program's start installs the interface's own warning.
    EXPECT_TRUE(std::dynamic_pointer_cast<DefaultUIWarningProvider>(
        HVCoreUI::Environment::system().makeDiskSpaceWarningProvider()));
}

TEST_F(HVCoreUIStartUp, LaunchChecksAcrossLaunches)
{
    requiredSystemVersion = Version(15, 0, 0);
    const Prompt future = Prompt::futureRequiredOSVersionNotice(Version(15, 0, 0));
    const Prompt deprecation = Prompt::osDeprecationNotice(QStringLiteral("15.0.0"));

    // 14.6: first the future requirement, one second after the checks...
    launch();
    // The checks wait 2 s at first, and the future notice waits another 1 s. The deprecation
    // notice on the next launch adds no second wait.
    EXPECT_EQ(waits, (QList<std::chrono::milliseconds>{2s, 1s}));
    EXPECT_EQ(presented, QList<Prompt>{future});
    // The version itself is stored, not a plain flag. That lets a build requiring 15.1.0 differ
    // from the stored 15.0.0 and show the notice again.
    EXPECT_EQ(settings().requiredOSVersionWarning(), Version(15, 0, 0));
    // ... then the deprecation notice at once, then neither.
    launch();
    EXPECT_EQ(waits, QList<std::chrono::milliseconds>{2s});
    EXPECT_EQ(presented, QList<Prompt>{deprecation});
    EXPECT_TRUE(settings().didShowDeprecatedOSVersionWarning());
    launch();
    EXPECT_TRUE(presented.isEmpty());

    // A build requiring another version brings the future notice back once.
    requiredSystemVersion = Version(15, 1, 0);
    launch();
    EXPECT_EQ(presented, QList<Prompt>{Prompt::futureRequiredOSVersionNotice(Version(15, 1, 0))});
    launch();
    EXPECT_TRUE(presented.isEmpty());

    // On the required version or later, or without a requirement: nothing.
    settings().setRequiredOSVersionWarning(std::nullopt);
    // Both records are cleared so that they cannot be what holds a notice back; the silence below
    // has to come from comparing versions. 14.6.1 is exactly the running system, the boundary
    // case.
    settings().setDidShowDeprecatedOSVersionWarning(false);
    for (const std::optional<Version>& required : {std::optional<Version>(Version(14, 6, 1)), std::optional<Version>()}) {
        requiredSystemVersion = required;
        launch();
        EXPECT_TRUE(presented.isEmpty());
        // The first wait happens even when nothing is due, because the decision is made after it.
        EXPECT_EQ(waits, QList<std::chrono::milliseconds>{2s});
    }
}

// Follows the flag through on, on, off, on: the notice appears at the first and the last launch,
// and the release launch between them clears the flag.
TEST_F(HVCoreUIStartUp, PrereleaseNoticeOncePerStretchOfPrereleaseLaunches)
{
    prerelease = true;
    launch();
    EXPECT_EQ(presented, QList<Prompt>{Prompt::betaOSNotice()});
    EXPECT_TRUE(settings().didShowPrereleaseOSVersionWarning());
    launch();
    EXPECT_TRUE(presented.isEmpty());
    // A release system resets the flag without a notice.
    prerelease = false;
    launch();
    EXPECT_TRUE(presented.isEmpty());
    EXPECT_FALSE(settings().didShowPrereleaseOSVersionWarning());
    prerelease = true;
    launch();
    EXPECT_EQ(presented, QList<Prompt>{Prompt::betaOSNotice()});
}

// With the real timers and dialog: the first launch on 14.6 shows the
// future-requirement notice about 3 s after start, never before.
TEST_F(HVCoreUIStartUp, TheFirstNoticeComesAfterThreeSeconds)
{
    requiredSystemVersion = Version(15, 0, 0);
    QList<QUrl> opened;
    const HVCoreUIOpenDialogs realDialogs(HVCoreUIOpenDialogs::Configuration{
        &store, QStringLiteral("Talvo"), QUrl(QStringLiteral("https://example.com/older")), {},
        [&opened](const QUrl& url) { opened.append(url); }});
    HVCoreUI::Environment timed = environment();
    // Just the delay and the presentation are real; clock, versions and store remain the
    // fixture's. The real dialogs write to the same store, so settings() sees their record.
    timed.launchChecks.wait = LaunchChecks::Environment::system().wait;
    timed.launchChecks.present = [&realDialogs](Prompt prompt) { return realDialogs.present(prompt); };

    QElapsedTimer clock;
    clock.start();
    HVCoreUI::initialize(timed);
    QWidget* notice = nullptr;
    // The limit of 8 s lies above the 6 s allowed below, so a late notice fails with its measured
    // time and not merely as missing.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (notice = HV::Testing::openModalWidget()) != nullptr; }, 8000));
    const qint64 elapsed = clock.elapsed();
    // The sum of the 2 s and 1 s waits. The clock starts before initialize(), so the start's own
    // work counts toward the elapsed time.
    EXPECT_GE(elapsed, 3000);
    EXPECT_LT(elapsed, 6000);
    EXPECT_EQ(notice->objectName(), QStringLiteral("HVCoreUIPrompt"));
    EXPECT_TRUE(qobject_cast<QMessageBox*>(notice)->text().contains(QStringLiteral("Linux 15.0.0")));
    HV::Testing::saveScreenshot(notice, QStringLiteral("LaunchNotice-futureRequirement"));
    ASSERT_TRUE(HV::Testing::pressButton(notice, QStringLiteral("More Information...")));
    // The record is written once the dialog's task goes on after the button press, so the event
    // loop has to run. Waiting here also keeps realDialogs and opened, both captured by reference,
    // alive until then.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return settings().requiredOSVersionWarning() == Version(15, 0, 0); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/older"))});
}
