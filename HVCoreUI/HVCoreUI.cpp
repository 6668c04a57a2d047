/*
 * Sets up the library at launch: registers its localized texts, warning provider and privacy rule,
 * then reports installation and usage events and starts the launch checks. Everything taken from
 * the system passes through the Environment's functions, so a caller can replace the clock, the
 * settings or the reporting. The settings remember what was reported, which keeps later launches
 * from repeating it. The checks run as a coroutine that outlives initialize().
 */
#include "HVCoreUI/HVCoreUI.h"

#include "HVCoreUI/Application/HVPrivacyPolicyRule+Analytics.h"
#include "HVCoreUI/Application/Runtime+Idiom.h"
#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Notifications/DefaultUIWarningProvider.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Application/HardwareInformation.h"
#include "HVCore/Application/HVPrivacyPolicyRule.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCalendar>
#include <QLocale>


namespace {

QString languageCodeOrEnglish(const std::optional<QString>& code)
{
    return code && !code->isEmpty() ? *code : QStringLiteral("en");
}

void reportInstallation(const HVCoreUI::Environment& environment, HVCoreUISettings& settings, const QString& stamp,
                        const QString& product)
{
    // Skipped until the launch count reaches 2. A launch that stops here leaves the flag unset, so
    // a later one can still report.
    if (environment.launchCount() < 2 || settings.didReportInstallation() || !environment.runsNatively())
        return;
    // For stamp "2031.03", product "notes" and major version 4 the first event is
    // "2031.03.notes.4.installation.en".
    const QString head = stamp + QLatin1Char('.') + product + QLatin1Char('.')
                         + QString::number(environment.applicationVersion().major());
    environment.reportEvent(head + QStringLiteral(".installation.") + languageCodeOrEnglish(environment.languageCode()));
    environment.reportEvent(head + QStringLiteral(".installation.os.") + environment.systemVersion().versionString());
    settings.setDidReportInstallation(true);
}

void reportUsage(const HVCoreUI::Environment& environment, HVCoreUISettings& settings, const QString& stamp)
{
    if (!environment.runsNatively())
        return;
    // The stamp names a month, so usage is reported again only once the month has changed since
    // the last report.
    if (settings.lastUsageReport() == stamp)
        return;
    const QString head = stamp + QLatin1Char('.') + environment.analyticsAppName() + QLatin1Char('.')
                         + QString::number(environment.applicationVersion().major()) + QStringLiteral(".usage.")
                         + HV::platformName(HV::idiom(Runtime::current())) + QLatin1Char('.');
    // System version and architecture go out as two events with the same head, not as a
    // combination.
    environment.reportEvent(head + QString::number(environment.systemVersion().major()));
    environment.reportEvent(head + environment.architectureName());
    settings.setLastUsageReport(stamp);
}

// The environment is taken by value: the coroutine keeps its own copy, which it needs because
// initialize() has returned by the time the notices are due.
QCoro::Task<> runLaunchChecks(LaunchChecks::Environment environment)
{
    auto waiting = environment.wait(std::chrono::seconds(2));
    co_await waiting;
    auto prerelease = LaunchChecks::showPrereleaseSystemNoticeIfNeeded(environment);
    co_await prerelease;
    // Started only after the first notice's task has finished, so the two checks run one after the
    // other.
    auto deprecation = LaunchChecks::showSystemDeprecationNoticeIfNeeded(environment);
    co_await deprecation;
}

} // namespace

// The functions read their sources when called, not here; the settings pointer and the launch
// checks' environment are fetched at once.
HVCoreUI::Environment HVCoreUI::Environment::system()
{
    Environment environment;
    environment.now = [] { return QDateTime::currentDateTime(); };
    environment.languageCode = []() -> std::optional<QString> {
        const QLocale::Language language = QLocale().language();
        // These two name no actual language. The missing code is then reported as "en" by
        // languageCodeOrEnglish().
        if (language == QLocale::C || language == QLocale::AnyLanguage)
            return std::nullopt;
        return QLocale::languageToCode(language);
    };
    environment.launchCount = [] { return SettingsManager::shared().launchCount(); };
    environment.processName = [] { return ApplicationSetup::processName(); };
    environment.runsNatively = [] { return HardwareInformation::shared().runsNatively(); };
    environment.architectureName = [] { return HardwareInformation::shared().architectureName(); };
    environment.applicationVersion = [] { return Version::current(); };
    environment.systemVersion = [] { return Version::currentOS(); };
    environment.analyticsAppName = [] { return HVAnalytics::appName(); };
    environment.reportEvent = [](const QString& name) { HVAnalytics::shared().reportEvent(name); };
    environment.settings = &SettingsManager::shared();
    environment.makeDiskSpaceWarningProvider = [] {
        return std::shared_ptr<DiskSpaceChecker::UIWarningProvider>(std::make_shared<DefaultUIWarningProvider>());
    };
    environment.launchChecks = LaunchChecks::Environment::system();
    return environment;
}

void HVCoreUI::initialize()
{
    initialize(Environment::system());
}

// A second call would append the analytics rule again and start the launch checks again.
void HVCoreUI::initialize(Environment environment)
{
    HVLocalizationCenter& center = HVLocalizationCenter::shared();
    center.registerBundle(HV::Bundle::coreUI(), QStringLiteral("com.halvard.hv.core.ui"));
    center.registerTableName(QStringLiteral("AboutWindow"), HV::Bundle::coreUI());

    // A null provider leaves the current default in place.
    if (std::shared_ptr<DiskSpaceChecker::UIWarningProvider> provider = environment.makeDiskSpaceWarningProvider())
        DiskSpaceChecker::setDefaultUIWarningProvider(std::move(provider));

    HVPrivacyPoliciesProvider::privacyPolicies().append(HV::analyticsRule());

    // The settings pointer is dereferenced without a test, so a custom environment has to set it,
    // along with the functions used here.
    HVCoreUISettings settings(*environment.settings);
    const QString product = productWord(environment.processName());
    // One stamp is made for both reports, so they agree even if the month changes during the
    // launch.
    const QString stamp = monthStamp(environment.now().date());
    reportInstallation(environment, settings, stamp, product);
    // Not kept: it ends after the checks.
    runLaunchChecks(environment.launchChecks);
    // Runs while the checks are still in their initial wait, since the task starts at once and
    // hands back control when it first suspends.
    reportUsage(environment, settings, stamp);
}

QString HVCoreUI::monthStamp(const QDate& date)
{
    // Zero padding keeps the length fixed: year 2031 and month 3 give "2031.03".
    const QCalendar::YearMonthDay parts = QCalendar(QCalendar::System::Gregorian).partsFromDate(date);
    return QStringLiteral("%1.%2").arg(parts.year, 4, 10, QLatin1Char('0')).arg(parts.month, 2, 10, QLatin1Char('0'));
}

QString HVCoreUI::productWord(const QString& processName)
{
    // "My Notes" gives "my". Splitting an empty name still yields one empty part, so constFirst()
    // has an element to return.
    return processName.toLower().split(QLatin1Char(' ')).constFirst();
}
