/*
 * Looks up one Boolean in either the application's or the kit's settings; both stores share a
 * single key object, built on first use.
 */
#include "TalvoKit/Values/LowPowerSetting.h"

#include "HVCore/Settings/SettingsManager.h"

namespace LowPowerSetting {

bool isOn(Store store)
{
    static const SettingsManager::TypedKey<bool> key(SettingsPersistenceKey(QStringLiteral("HVLowPowerMode")), false);
    SettingsManager& settings = store == Store::application ? SettingsManager::shared() : SettingsManager::talvoKit();
    return settings.value(key);
}

} // namespace LowPowerSetting
