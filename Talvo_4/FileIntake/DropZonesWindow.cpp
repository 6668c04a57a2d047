/*
 * Opens, finds and reports on the single drop-zones panel through the window registry. The
 * registry's factory takes no arguments, so show() passes it the window to float over by way of a
 * static that it fills just before open() and clears right after.
 */
#include "Talvo_4/FileIntake/DropZonesWindow.h"

#include "Talvo_4/FileIntake/DropZonesPanel.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Logging/HVLog.h"

#include <QPointer>
#include <QWidget>

namespace {

// The window the panel being shown floats over, while show() runs.
QPointer<QWidget>& floatedOver()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

void DropZonesWindow::registerScene()
{
    WindowRegistry::shared().registerWindow(windowIdentifier, [] {
        auto* panel = new DropZonesPanel();
        // Before its first showing, so that it floats from the start.
        panel->floatOver(floatedOver());
        return panel;
    });
}

void DropZonesWindow::show(QWidget* over)
{
    HVLog("Showing the drop-zones panel.");
    floatedOver() = over;
    QWidget* shown = WindowRegistry::shared().open(windowIdentifier);
    floatedOver() = nullptr;
    if (shown == nullptr)
        return;
    TalvoSettings::application().setDropZonesWindowVisible(true);
    // An already open panel did not go through the factory, so it learns its window here; a new
    // one is told the same window again.
    if (DropZonesPanel* open = panel())
        open->floatOver(over);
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
