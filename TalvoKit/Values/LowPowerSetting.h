#pragma once

// The Boolean setting "HVLowPowerMode" (default false), which adds the
// platform encoders' low-power option. The H.264 and HEVC formats read it
// from the application's store, the ProRes format from the kit's store.
// Main thread.
namespace LowPowerSetting {

enum class Store { application, kit };

bool isOn(Store store);

} // namespace LowPowerSetting
