#pragma once

#include <QString>

// The floating drop-zones panel, a window of the registry under its
// identifier: the drop-zones views register its factory; until then showing
// it logs and shows nothing. Main thread.
class DropZonesWindow final
{
public:
    static inline const QString windowIdentifier = QStringLiteral("com.halvard.Talvo.DropZones");

    DropZonesWindow() = delete;

    // Shows the panel (raises it when it is open).
    static void show();
    // Whether the panel is on screen.
    static bool isVisible();
};
