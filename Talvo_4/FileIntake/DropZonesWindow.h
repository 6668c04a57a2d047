#pragma once

#include <QString>

class DropZonesPanel;
class QWidget;

// The floating drop-zones panel (DropZonesPanel), a window of the registry
// under its identifier; registerScene() registers its factory (the
// application's scenes do). Main thread.
class DropZonesWindow final
{
public:
    static inline const QString windowIdentifier = QStringLiteral("com.halvard.Talvo.DropZones");

    DropZonesWindow() = delete;

    // Registers the panel's factory under the identifier.
    static void registerScene();

    // Shows the panel (raises the one open; one panel at most), without
    // taking the focus, and stores "HVIsDropZonesWindowVisible" true; over
    // the window given, it floats in front of it (DropZonesPanel::floatOver).
    static void show(QWidget* over = nullptr);
    // Whether the panel is on screen.
    static bool isVisible();
    // The open panel, if any.
    static DropZonesPanel* panel();
};
