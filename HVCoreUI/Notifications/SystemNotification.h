#pragma once

#include <QIcon>
#include <QString>

#include <optional>

// One heads-up notice of the SystemNotificationCenter: an icon shown at
// 32 × 32, a bold message and an optional subtitle (hidden when absent or
// empty). A notice shown under the identifier of one that waits or shows
// takes its place.
struct SystemNotification final
{
    QIcon icon;
    QString identifier;
    QString message;
    std::optional<QString> subtitle;

    SystemNotification() = default;
    SystemNotification(QIcon icon, QString message, std::optional<QString> subtitle, QString identifier);

    // A confirmation of a finished action ("Copied"): the check-mark circle.
    static SystemNotification confirmation(QString message, std::optional<QString> subtitle, QString identifier);
};
