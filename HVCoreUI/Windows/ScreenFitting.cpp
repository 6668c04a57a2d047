#include "HVCoreUI/Windows/ScreenFitting.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace HV {

namespace {

// Set on a window from its showing until the window manager's frame is
// known and the window has been fitted with it.
const char* const awaitsFrameProperty = "hvAwaitsWindowFrame";

QMargins frameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The frame the window has, or, before the window manager has framed it,
// the frame of the window it belongs to or of another framed window of the
// program (the window manager frames them alike).
QMargins expectedFrameOf(const QWidget* window)
{
    const QMargins own = frameOf(window);
    if (!own.isNull())
        return own;
    if (const QWidget* parent = window->parentWidget()) {
        const QMargins owner = frameOf(parent->window());
        if (!owner.isNull())
            return owner;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowType() != Qt::Window)
            continue;
        const QMargins framed = frameOf(other);
        if (!framed.isNull())
            return framed;
    }
    return {};
}

void applyPlacement(QWidget* window, const QMargins& frame, const QRect& area)
{
    const WindowPlacement asked{window->pos(), window->size(), window->minimumSize()};
    const WindowPlacement fitted = placementOnArea(asked, frame, area);
    if (fitted == asked)
        return;
    if (fitted.minimumSize != asked.minimumSize)
        window->setMinimumSize(fitted.minimumSize);
    if (fitted.size != window->size())
        window->resize(fitted.size);
    if (fitted.position != window->pos())
        window->move(fitted.position);
}

// The windows that are fitted: those with a frame or a place of their own
// on the desktop, not the menus, tooltips and splash screens that come and
// go over them.
bool isFitted(const QWidget* window)
{
    if (!window->isWindow())
        return false;
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// Whether a dialog (a sheet too) is larger than the screen it opens on, the
// screen of the window it belongs to.
bool outgrowsItsScreen(const QWidget* window)
{
    if (!qobject_cast<const QDialog*>(window))
        return false;
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = owner->screen();
    if (!screen)
        return false;
    const QSize room = screen->availableGeometry().size();
    const QSize asked = window->size().expandedTo(window->minimumSize());
    return asked.width() > room.width() || asked.height() > room.height();
}

class WindowScreenFitter final : public QObject
{
public:
    using QObject::QObject;

    // Every window, or only the dialogs larger than their screens.
    bool fitsEveryWindow = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Hide)
            || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!isFitted(window))
            return false;
        switch (type) {
        case QEvent::Show:
            // A window shown again by the window system (restored from
            // the task bar) stays where it was.
            if (event->spontaneous() || (!fitsEveryWindow && !outgrowsItsScreen(window)))
                break;
            fitToScreen(window);
            window->setProperty(awaitsFrameProperty, frameOf(window).isNull());
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The window manager has framed the window: its title bar is
            // known now.
            if (window->property(awaitsFrameProperty).toBool() && !frameOf(window).isNull()) {
                window->setProperty(awaitsFrameProperty, false);
                fitToScreen(window);
            }
            break;
        default:
            window->setProperty(awaitsFrameProperty, false);
            break;
        }
        return false;
    }
};

struct Fitting final
{
    QPointer<WindowScreenFitter> fitter;
    bool dialogsAsked = false;
};

Fitting& installed()
{
    static Fitting fitting;
    return fitting;
}

WindowScreenFitter* install()
{
    Fitting& fitting = installed();
    if (!fitting.fitter && qApp) {
        fitting.fitter = new WindowScreenFitter(qApp);
        qApp->installEventFilter(fitting.fitter);
    }
    return fitting.fitter;
}

} // namespace

WindowPlacement placementOnArea(const WindowPlacement& placement, const QMargins& frame, const QRect& area)
{
    if (area.isEmpty())
        return placement;
    const QSize frameSize(std::max(0, frame.left()) + std::max(0, frame.right()),
                          std::max(0, frame.top()) + std::max(0, frame.bottom()));
    const QSize room = (area.size() - frameSize).expandedTo(QSize(1, 1));
    WindowPlacement fitted = placement;
    fitted.minimumSize = placement.minimumSize.boundedTo(room);
    fitted.size = placement.size.boundedTo(room).expandedTo(fitted.minimumSize);
    const QSize outer = fitted.size + frameSize;
    // The top-left corner first: a frame larger than the area (a window
    // that cannot be made smaller) keeps its title bar on it.
    fitted.position.setX(std::max(area.left(), std::min(placement.position.x(), area.left() + area.width() - outer.width())));
    fitted.position.setY(std::max(area.top(), std::min(placement.position.y(), area.top() + area.height() - outer.height())));
    return fitted;
}

void fitToArea(QWidget* window, const QRect& area)
{
    if (!window || area.isEmpty())
        return;
    applyPlacement(window, frameOf(window), area);
}

void fitToScreen(QWidget* window)
{
    if (!window || !window->isWindow()
        || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QMargins frame = expectedFrameOf(window);
    const QRect outer(window->pos(), window->size().grownBy(frame));
    QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    applyPlacement(window, frame, screen->availableGeometry());
}

void keepDialogsOnScreen()
{
    installed().dialogsAsked = true;
    install();
}

void keepWindowsOnScreen()
{
    if (WindowScreenFitter* fitter = install())
        fitter->fitsEveryWindow = true;
}

void stopKeepingWindowsOnScreen()
{
    Fitting& fitting = installed();
    if (!fitting.fitter)
        return;
    if (fitting.dialogsAsked)
        fitting.fitter->fitsEveryWindow = false;
    else
        delete fitting.fitter.data();
}

} // namespace HV
