/*
 * Supplies the one shared rule for anonymous analytics, joining the settings key of that choice
 * with its localized title and explanation.
 */
#include "HVCoreUI/Application/HVPrivacyPolicyRule+Analytics.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

namespace HV {

const HVPrivacyPolicyRule& analyticsRule()
{
    // Built on the first call and kept, so later calls return the same object with the texts as
    // localized then.
    static const HVPrivacyPolicyRule rule{
        Localized(QStringLiteral("Send Anonymous Analytics"), Bundle::coreUI()),
        SettingsManager::areAnalyticsEnabledKey(),
        Localized(QStringLiteral("Sends anonymous analytics about what advanced features are being used. This allows us "
                                 "to focus on features that are used by users. See the help article for detailed "
                                 "information."),
                  Bundle::coreUI()),
        false,
    };
    return rule;
}

} // namespace HV
