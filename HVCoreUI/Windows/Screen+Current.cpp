/*
 * Picks one screen by trying a series of clues in order, returning at the first that yields one.
 */
#include "HVCoreUI/Windows/Screen+Current.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

namespace HV {

QScreen* currentScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() <= 1)
        return screens.isEmpty() ? nullptr : screens.first();
    if (const QWidget* active = QApplication::activeWindow()) {
        if (QScreen* screen = active->screen())
            return screen;
    }
    // Reached when no window of the application is active, or the active one has no screen.
    const QPoint pointer = QCursor::pos();
    for (QScreen* screen : screens) {
        if (screen->geometry().contains(pointer))
            return screen;
    }
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            if (QScreen* screen = window->screen())
                return screen;
        }
    }
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    // At least two screens are listed here, so first() is valid.
    return screens.first();
}

} // namespace HV
