#pragma once

#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Localization/HVBundle.h"

#include <QString>

#include <memory>

// The core library's one start-up.
class HVCore final
{
public:
    HVCore() = delete;

    // Called once, first, on the main thread, by every program: makes the
    // application set-up, settles logging (opening the log file and writing
    // the session header when it is on), counts the launch in
    // "HVLaunchCount", records "HVFirstInstallationDate" on the first launch
    // and registers the library's string tables. A second call stops the
    // process. A helper started for each piece of work counts no launch
    // (countsLaunch false): its settings store is not written at its start.
    static void initialize(std::shared_ptr<ApplicationStateProvider> stateProvider, bool countsLaunch = true);

    // The library's own resources (its "bundle"), which hold its string
    // tables.
    static HVBundle coreBundle() { return HVBundle::core(); }
};
