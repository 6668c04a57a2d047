/*
 * Builds the value that describes one heads-up notice by moving the given icon and texts into its
 * fields; the factory picks the icon and passes the rest on.
 */
#include "HVCoreUI/Notifications/SystemNotification.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include <utility>

// The members are set in the order the struct declares them, identifier before message, whatever
// the order of the parameters.
SystemNotification::SystemNotification(QIcon icon, QString message, std::optional<QString> subtitle,
                                       QString identifier)
    : icon(std::move(icon)),
      identifier(std::move(identifier)),
      message(std::move(message)),
      subtitle(std::move(subtitle))
{
}

SystemNotification SystemNotification::confirmation(QString message, std::optional<QString> subtitle,
                                                    QString identifier)
{
    // The capsule is dark whatever the palette, so the symbol is white.
    return SystemNotification(HV::symbolIcon(QStringLiteral("checkmark.circle"), QColor(Qt::white)),
                              std::move(message), std::move(subtitle), std::move(identifier));
}
