#pragma once

// STAND-IN, to be reconciled by the lead: the Boolean setting
// "HVLowPowerMode" (default false) as the H.264 and HEVC formats read it from
// the application's store and the ProRes format from the kit's store. Until
// the settings store is wired in, the value lives in the process; replace
// isOn() by the typed reads of SettingsManager::shared() and
// SettingsManager::talvoKit().
namespace LowPowerSetting {

enum class Store { application, kit };

bool isOn(Store store);
void setOn(Store store, bool on);

} // namespace LowPowerSetting
