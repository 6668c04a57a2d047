#include "HVCoreUI/Support/SupportWindow.h"

#include "HVCoreUI/Support/SupportView.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowAccess.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr Qt::WindowFlags windowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
const QSize windowSize(790, 560);

} // namespace

void SupportWindow::registerScene()
{
    WindowRegistry::shared().registerWindow(windowID, &SupportWindow::make);
}

QWidget* SupportWindow::make()
{
    auto* view = new SupportView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(Localized(QStringLiteral("Support"), HVBundle::main()));
    view->setWindowFlags(windowFlags);
    view->setFixedSize(windowSize);
    // Whatever the window manager does to the window, it keeps its size
    // (as far as its screen has room: the size a small screen cut it to is
    // its minimum then) and its buttons.
    HV::forcedWindowModifier(view, [](QWidget* window) {
        if (window->size() != windowSize && window->size() != window->minimumSize()) {
            window->setFixedSize(windowSize);
            HV::fitToScreen(window);
        }
        if ((window->windowFlags() & ~Qt::WindowType_Mask) != (windowFlags & ~Qt::WindowType_Mask)) {
            window->setWindowFlags(windowFlags);
            window->show();
        }
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        view->move(area.center() - QPoint(windowSize.width() / 2, windowSize.height() / 2));
    }
    return view;
}
