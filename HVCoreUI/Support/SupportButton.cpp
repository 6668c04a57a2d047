/*
 * Decides the button's visibility once, in the constructor, so the support window must be
 * registered before the button is made.
 */
#include "HVCoreUI/Support/SupportButton.h"

#include "HVCoreUI/Support/SupportWindow.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

const QString& SupportButton::supportWindowID = SupportWindow::windowID;

SupportButton::SupportButton(const QString& title, const QIcon& icon, QWidget* parent) : QPushButton(icon, title, parent)
{
    // Keeps Return in a dialog from pressing this button.
    setAutoDefault(false);
    setHidden(!WindowRegistry::shared().hasWindow(supportWindowID));
    connect(this, &QPushButton::clicked, this, [] { WindowRegistry::shared().open(supportWindowID); });
}
