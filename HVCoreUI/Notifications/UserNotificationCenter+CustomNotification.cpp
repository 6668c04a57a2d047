/*
 * Tries the notification server first and, if the caller allows it, falls back to a heads-up
 * notice once the server reports that the request was not delivered.
 */
#include "HVCoreUI/Notifications/UserNotificationCenter+CustomNotification.h"

#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Notifications/SystemNotificationCenter.h"

namespace HV {

void addUserNotification(const UserNotificationRequest& request, bool allowCustomNotification)
{
    UserNotificationCenter& center = UserNotificationCenter::current();
    if (!allowCustomNotification) {
        center.add(request);
        return;
    }
    // The callback holds its own copy of the request, so it does not depend on the caller's
    // object.
    center.add(request, [request](bool delivered) {
        if (delivered)
            return;
        const QString& subtitle = request.content.subtitle;
        const std::optional<QString> shownSubtitle = subtitle.isEmpty() ? std::nullopt : std::optional(subtitle);
        SystemNotificationCenter::shared().showNotification(SystemNotification(
            StandardImages::applicationIcon(), request.content.title, shownSubtitle, request.identifier));
    });
}

} // namespace HV
