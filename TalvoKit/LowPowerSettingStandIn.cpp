/*
 * Keeps two process-wide flags, both off at the start, behind one accessor that returns a
 * reference, so reads and writes reach the same storage.
 */
#include "TalvoKit/LowPowerSettingStandIn.h"

namespace {

bool& value(LowPowerSetting::Store store)
{
    static bool application = false;
    static bool kit = false;
    return store == LowPowerSetting::Store::application ? application : kit;
}

} // namespace

namespace LowPowerSetting {

bool isOn(Store store)
{
    return value(store);
}

void setOn(Store store, bool on)
{
    value(store) = on;
}

} // namespace LowPowerSetting
