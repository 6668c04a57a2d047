#include "HVCore/Application/HVCore.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Logging/LibraryMessages.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QDateTime>

void HVCore::initialize(std::shared_ptr<ApplicationStateProvider> stateProvider, bool countsLaunch)
{
    // The log's folder, file name and header need the set-up; the launch
    // count and the first installation date need the settings store.
    ApplicationSetup::initialize(std::move(stateProvider));
    HVDebugLog::prepareLogging();
    LibraryMessages::install();
    if (countsLaunch) {
        SettingsManager& settings = SettingsManager::shared();
        settings.setLaunchCount(settings.launchCount() + 1);
        if (!settings.firstInstallationDate())
            settings.setFirstInstallationDate(QDateTime::currentDateTimeUtc());
    }
    HVLocalizationCenter::shared().registerBundle(coreBundle(), QStringLiteral("com.halvard.hvcore"));
}
