#pragma once

#include <QString>

class QWidget;

// The support window: one window of the registry, 790 × 560, not
// resizable, without minimise or maximise buttons (its own Cancel closes
// it), showing a new SupportView each time it opens. Main thread.
class SupportWindow final
{
public:
    SupportWindow() = delete;

    static inline const QString windowID = QStringLiteral("HVCore.SupportWindow");

    // Registers the window's factory.
    static void registerScene();
    // Makes the window (what the factory hands the registry).
    static QWidget* make();
};
