#pragma once

#include "HVCoreUI/Application/HVCoreUIOpenDialogs.h"

#include "HVCore/Application/Version.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class SettingsManager;

// The notices about the running system that the start-up shows shortly
// after launch, one after the other: the pre-release notice, then the
// notices of a required system version (the build's setting; without it
// there is nothing to require and nothing is shown). Main thread.
class LaunchChecks final
{
public:
    struct Environment final
    {
        std::function<bool()> isSystemPrerelease;
        std::function<Version()> systemVersion;
        // The lowest system version that is not deprecated.
        std::optional<Version> requiredSystemVersion;
        // Waits; the time runs on a timer.
        std::function<QCoro::Task<>(std::chrono::milliseconds)> wait;
        // Shows a prompt and completes when it was dismissed.
        std::function<QCoro::Task<>(HVCoreUIOpenDialogs::Prompt)> present;
        // Where the flags of the notices are kept.
        SettingsManager* settings = nullptr;

        // The running system, the build's required version ("HVRequiredSystemVersion"),
        // the application's store and the shared dialogs.
        static Environment system();
    };

    LaunchChecks() = delete;

    // On a pre-release system, the notice once per stretch of launches on
    // pre-release systems; on a release system the flag is reset.
    static QCoro::Task<> showPrereleaseSystemNoticeIfNeeded(Environment environment);
    // On a system older than the required version: the future-requirement
    // notice after one more second while it was not shown for this version,
    // else the deprecation notice once. Completes once the deprecation notice
    // was dismissed, or at once when the delayed notice was started.
    static QCoro::Task<> showSystemDeprecationNoticeIfNeeded(Environment environment);
};
