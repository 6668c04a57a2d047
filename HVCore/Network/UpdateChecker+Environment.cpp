#include "HVCore/Network/UpdateChecker.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QVariant>

UpdateChecker::Environment UpdateChecker::Environment::current()
{
    Environment environment;
    const ApplicationSetup& setup = AppSetup();
    environment.buildType = setup.buildType().rawValue;
    environment.applicationIdentifier = setup.applicationIdentifier();
    environment.applicationVersionNumber = setup.applicationVersionNumber();
    environment.applicationBuildNumber = setup.applicationBuildNumber();
    environment.processName = ApplicationSetup::processName();
    environment.currentVersion = Version::current();
    environment.currentOSVersion = Version::currentOS();
    if (const std::optional<QUrl> base = WebService::baseURL())
        environment.feedURL = WebService::endpointURL(*base, feedPath());
    const QVariant host = SettingsManager::shared().storedObject(storeLookupHostSettingKey());
    if (host.typeId() == QMetaType::QString)
        environment.storeLookupHost = host.toString().trimmed();
    return environment;
}
