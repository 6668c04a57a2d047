/*
 * Takes a snapshot of the facts an update check depends on, gathered from the running application,
 * the version helpers, the web service settings and a stored setting. Later changes to those
 * sources do not reach an Environment already returned.
 */
#include "HVCore/UpdateChecker.h"

#include "HVCore/Platform/CoreFactsStandIn.h"
#include "HVCore/WebService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVariant>

UpdateChecker::Environment UpdateChecker::Environment::current()
{
    Environment environment;
    // TODO(core1): the application setup's buildType, applicationIdentifier,
    // applicationVersionNumber and applicationBuildNumber, and the settings
    // store, once they are merged; read here through the stand-in.
    environment.buildType = HV::CoreFactsStandIn::buildTypeRawValue();
    // The organization domain wins as the identifier; the application name serves only when the
    // domain is empty.
    environment.applicationIdentifier =
        QCoreApplication::organizationDomain().isEmpty() ? QCoreApplication::applicationName()
                                                         : QCoreApplication::organizationDomain();
    environment.applicationVersionNumber = HV::CoreFactsStandIn::applicationVersionNumber();
    environment.applicationBuildNumber = HV::CoreFactsStandIn::applicationBuildNumber();
    environment.processName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    environment.currentVersion = Version::current();
    environment.currentOSVersion = Version::currentOS();
    // Without a base URL, feedURL keeps its default value.
    if (const std::optional<QUrl> base = WebService::baseURL())
        environment.feedURL = WebService::endpointURL(*base, feedPath());
    const QVariant host = HV::CoreFactsStandIn::storedObject(storeLookupHostSettingKey());
    // A stored value of another type is ignored rather than converted, leaving storeLookupHost at
    // its default.
    if (host.typeId() == QMetaType::QString)
        environment.storeLookupHost = host.toString().trimmed();
    return environment;
}
