#pragma once

#include "HVCoreUI/Platform/UserNotificationCenter.h"

namespace HV {

// Delivers a user notification. Without `allowCustomNotification` it only
// goes to the notification server. With it, a request that no server takes
// (the user has none, or it refuses) shows as a heads-up notice instead: the
// application's icon, the title as the message, the subtitle under it and
// the request's identifier.
// The server is UserNotificationCenter::current()'s, the notices
// SystemNotificationCenter::shared()'s.
void addUserNotification(const UserNotificationRequest& request, bool allowCustomNotification);

} // namespace HV
