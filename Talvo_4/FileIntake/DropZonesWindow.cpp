#include "Talvo_4/FileIntake/DropZonesWindow.h"

#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Logging/HVLog.h"

#include <QWidget>

void DropZonesWindow::show()
{
    HVLog("Showing the drop-zones panel.");
    WindowRegistry::shared().open(windowIdentifier);
}

bool DropZonesWindow::isVisible()
{
    const QWidget* window = WindowRegistry::shared().window(windowIdentifier);
    return window && window->isVisible();
}
