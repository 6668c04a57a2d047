#include "HVCoreUI/Windows/ScreenFitting.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace HV {

namespace {

// Set on a window the fitter fitted as it showed, until it hides: the
// window manager's frame it was last fitted with (none while unknown). A
// window manager may tell a frame before it has settled on it (openbox, as
// it reparents a window, tells a frame with no title bar for a moment), so
// a window is fitted again whenever its frame turns out other than the one
// it was fitted with; a window the user moves keeps its frame and its place.
const char* const fittedFrameProperty = "hvFittedWindowFrame";

// Set on a window for its first two seconds on the screen: a place or size
// the window manager gives it then that leaves the screen (it may answer a
// request that a later fitting has overtaken) is fitted again.
const char* const settlingProperty = "hvSettlingWindow";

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

// The frame's top-left corner and the content's place are reckoned from
// the content's geometry with the frame given: before the window manager
// has framed a window, and for a while after, QWidget's pos() and move()
// take the frame as none, and a window placed by its content (as X places
// a window of static gravity) would get its title bar above the place
// asked for.
void applyPlacement(QWidget* window, const QMargins& frame, const QRect& area)
{
    const QPoint frameOffset(std::max(0, frame.left()), std::max(0, frame.top()));
    const QRect content = window->geometry();
    const WindowPlacement asked{content.topLeft() - frameOffset, content.size(), window->minimumSize()};
    const WindowPlacement fitted = placementOnArea(asked, frame, area);
    if (fitted == asked)
        return;
    if (fitted.minimumSize != asked.minimumSize)
        window->setMinimumSize(fitted.minimumSize);
    const QRect placed(fitted.position + frameOffset, fitted.size);
    if (placed != window->geometry())
        window->setGeometry(placed);
}

// A window of a fixed size (its minimum its maximum) that Qt hands the
// window manager in size steps (at a scale other than 1) is taken by some
// window managers as a full-screen window, without title bar or close
// button: its maximum is kept a pixel above its size, which it keeps.
void keepOffFullScreen(QWidget* window)
{
    if (window->devicePixelRatioF() == 1.0 || window->minimumSize() != window->maximumSize())
        return;
    window->setMaximumSize(window->maximumWidth(), window->maximumHeight() + 1);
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
        // A window the program placed by its content is neither moved nor
        // resized when the window manager frames it: its showing on the
        // screen (exposed) or its activation is the first sign of the frame
        // then. (One the window manager places is moved, and its place
        // known only then.)
        if (type == QEvent::Expose && !watched->isWidgetType()) {
            if (QWidget* window = widgetOf(watched); window && window->testAttribute(Qt::WA_Moved))
                noticeFrame(window);
            return false;
        }
        if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Hide
             && type != QEvent::WindowActivate)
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
            keepOffFullScreen(window);
            fitToScreen(window);
            window->setProperty(fittedFrameProperty, QVariant::fromValue(frameOf(window)));
            window->setProperty(settlingProperty, true);
            lookForFrame(window, frameLooks);
            break;
        case QEvent::WindowActivate:
            if (window->testAttribute(Qt::WA_Moved))
                noticeFrame(window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            noticeFrame(window);
            break;
        default:
            window->setProperty(fittedFrameProperty, QVariant());
            window->setProperty(settlingProperty, QVariant());
            break;
        }
        return false;
    }

private:
    // The window manager has framed the window, framed it otherwise than it
    // was fitted with, or (while it settles) placed it off the screen: it is
    // fitted with the frame it has now.
    static void noticeFrame(QWidget* window)
    {
        const QVariant fitted = window->property(fittedFrameProperty);
        if (!fitted.isValid())
            return;
        const QMargins frame = frameOf(window);
        if (frame.isNull())
            return;
        if (frame != fitted.value<QMargins>()) {
            window->setProperty(fittedFrameProperty, QVariant::fromValue(frame));
            fitToScreen(window);
        } else if (window->property(settlingProperty).toBool()) {
            fitToScreen(window);
        }
    }

    // A window placed by its content is neither moved nor resized when it
    // is framed, and the frame's extents come in a property of the window
    // manager's that no event of the window tells: it looks for its frame
    // a few times once it is shown, and then has settled.
    static void lookForFrame(QWidget* window, int triesLeft)
    {
        QTimer::singleShot(frameLookInterval, window, [window, triesLeft] {
            if (!window->property(fittedFrameProperty).isValid())
                return;
            noticeFrame(window);
            if (triesLeft > 1)
                lookForFrame(window, triesLeft - 1);
            else
                window->setProperty(settlingProperty, QVariant());
        });
    }

    // How often, and how far apart, a window looks for its frame once it
    // is shown: two seconds in all.
    static constexpr int frameLooks = 20;
    static constexpr int frameLookInterval = 100;

    // The widget whose native window this is, among those the fitter
    // fitted.
    static QWidget* widgetOf(QObject* handle)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() == handle)
                return window->property(fittedFrameProperty).isValid() ? window : nullptr;
        }
        return nullptr;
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
    const QRect content = window->geometry();
    const QRect outer(content.topLeft() - QPoint(frame.left(), frame.top()), content.size().grownBy(frame));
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
