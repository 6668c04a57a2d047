/*
 * Decides at launch whether a notice about the running system is due and presents it through the
 * functions of an Environment, which system() fills with the real ones. Both checks are coroutines
 * that return early when nothing is due. What was already shown is read through HVCoreUISettings
 * over the environment's store, so its settings pointer must not be null when a check reaches it.
 */
#include "HVCoreUI/Application/LaunchChecks.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QRegularExpression>
#include <QTimer>

#include <QCoroTimer>

namespace {

// The build's required system version: "1", "1.2" or "1.2.3"; anything
// else is no requirement.
std::optional<Version> buildRequiredSystemVersion()
{
    const QVariant value = ApplicationSetup::mainInformationDictionary().value(QStringLiteral("HVRequiredSystemVersion"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral(R"(^\d+(\.\d+){0,2}$)"));
    if (!form.match(value.toString()).hasMatch())
        return std::nullopt;
    return Version(value.toString());
}

// A precise timer: the notices never come before their time.
QCoro::Task<> waitPrecisely(std::chrono::milliseconds time)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    // Must come before the await, since QCoro does not wait on a timer that is not running. The
    // timer lives in the coroutine's frame until it fires.
    timer.start(time);
    co_await timer;
}

// Both parameters are taken by value because the caller returns while this still waits, and
// references would then dangle. A QCoro task starts at once and runs on after its handle is
// dropped.
QCoro::Task<> presentLater(LaunchChecks::Environment environment, Version required)
{
    auto waiting = environment.wait(std::chrono::seconds(1));
    co_await waiting;
    auto presenting = environment.present(HVCoreUIOpenDialogs::Prompt::futureRequiredOSVersionNotice(required));
    co_await presenting;
}

} // namespace

LaunchChecks::Environment LaunchChecks::Environment::system()
{
    Environment environment;
    environment.isSystemPrerelease = [] { return Version::isCurrentOSPrerelease(); };
    environment.systemVersion = [] { return Version::currentOS(); };
    environment.requiredSystemVersion = buildRequiredSystemVersion();
    environment.wait = [](std::chrono::milliseconds time) { return waitPrecisely(time); };
    environment.present = [](HVCoreUIOpenDialogs::Prompt prompt) { return HVCoreUIOpenDialogs::shared().present(prompt); };
    environment.settings = &SettingsManager::shared();
    return environment;
}

QCoro::Task<> LaunchChecks::showPrereleaseSystemNoticeIfNeeded(Environment environment)
{
    HVCoreUISettings settings(*environment.settings);
    if (!environment.isSystemPrerelease()) {
        settings.setDidShowPrereleaseOSVersionWarning(false);
        co_return;
    }
    if (settings.didShowPrereleaseOSVersionWarning())
        co_return;
    auto presenting = environment.present(HVCoreUIOpenDialogs::Prompt::betaOSNotice());
    co_await presenting;
}

QCoro::Task<> LaunchChecks::showSystemDeprecationNoticeIfNeeded(Environment environment)
{
    if (!environment.requiredSystemVersion)
        co_return;
    const Version required = *environment.requiredSystemVersion;
    if (environment.systemVersion() >= required)
        co_return;
    HVCoreUISettings settings(*environment.settings);
    // An empty optional never equals a version, so a notice that was never shown leads to the
    // delayed one. If 13 is stored and the build now requires 14, the delayed notice is due again.
    const bool requirementShown = settings.requiredOSVersionWarning() == required;
    if (!requirementShown) {
        // Not kept: it ends once its notice is dismissed.
        presentLater(environment, required);
        co_return;
    }
    if (settings.didShowDeprecatedOSVersionWarning())
        co_return;
    auto presenting = environment.present(HVCoreUIOpenDialogs::Prompt::osDeprecationNotice(required.versionString()));
    co_await presenting;
}
