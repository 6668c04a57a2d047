#include "Talvo_4/FileIntake/DropZonesWindow.h"

#include "Talvo_4/FileIntake/DropZonesPanel.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Logging/HVLog.h"

#include <QWidget>

void DropZonesWindow::registerScene()
{
    WindowRegistry::shared().registerWindow(windowIdentifier, [] { return new DropZonesPanel(); });
}

void DropZonesWindow::show()
{
    HVLog("Showing the drop-zones panel.");
    if (WindowRegistry::shared().open(windowIdentifier))
        TalvoSettings::application().setDropZonesWindowVisible(true);
}

bool DropZonesWindow::isVisible()
{
    const QWidget* window = WindowRegistry::shared().window(windowIdentifier);
    return window && window->isVisible();
}

DropZonesPanel* DropZonesWindow::panel()
{
    return qobject_cast<DropZonesPanel*>(WindowRegistry::shared().window(windowIdentifier));
}
