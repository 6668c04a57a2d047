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

// Set on a window the program placed (one it moved, and every dialog, which
// places itself as it shows; the window manager places the others), from
// its fitting until it hides: the content's
// place and size the fitter gave it last. While the window settles, a place
// off the screen that the window manager tells (an answer to a request a
// later fitting overtook, or, as openbox frames a window, the corner of the
// screen for a moment) is not taken for the window's own: the window goes
// back where it was placed, fitted with the frame it has then. A window
// manager that places the window elsewhere on the screen is let be.
const char* const placedProperty = "hvPlacedWindow";

// Set on a window from its widget's showing until its native window's,
// where it is fitted: by then its own showing has placed and sized it (a
// dialog centres itself on the window it belongs to, a message box takes
// its size), and the window system has not shown it yet. Fitted before,
// a dialog would have been placed by the fitting (it would keep the
// corner of the screen a new window starts at) rather than by its window.
const char* const showingProperty = "hvShowingWindow";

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

// Fits the content (the window's geometry, or the one it was placed at) to
// the area. The frame's top-left corner and the content's place are
// reckoned from the content's geometry with the frame given: before the
// window manager has framed a window, and for a while after, QWidget's
// pos() and move() take the frame as none, and a window placed by its
// content (as X places a window of static gravity) would get its title bar
// above the place asked for.
void applyPlacement(QWidget* window, const QMargins& frame, const QRect& area, const QRect& content)
{
    const QPoint frameOffset(std::max(0, frame.left()), std::max(0, frame.top()));
    const WindowPlacement asked{content.topLeft() - frameOffset, content.size(), window->minimumSize()};
    const WindowPlacement fitted = placementOnArea(asked, frame, area);
    if (fitted.minimumSize != asked.minimumSize)
        window->setMinimumSize(fitted.minimumSize);
    const QRect placed(fitted.position + frameOffset, fitted.size);
    if (placed != window->geometry())
        window->setGeometry(placed);
}

// The screen under the centre of a frame around the content, else the
// window's own.
QScreen* screenOf(const QWidget* window, const QRect& content, const QMargins& frame)
{
    const QRect outer(content.topLeft() - QPoint(frame.left(), frame.top()), content.size().grownBy(frame));
    QScreen* screen = QGuiApplication::screenAt(outer.center());
    return screen ? screen : window->screen();
}

// Fits the content given (the window's own geometry, or the one it was
// placed at) to the available area of its screen, with the frame the
// window has or is expected to get. A maximized, full-screen or minimized
// window is left alone.
void fitContent(QWidget* window, const QRect& content)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QMargins frame = expectedFrameOf(window);
    if (QScreen* screen = screenOf(window, content, frame))
        applyPlacement(window, frame, screen->availableGeometry(), content);
}

// A window that the program did not place is placed by the window manager
// (Qt hands it no place): until then only its size is cut to the free area
// of its screen, so that it can be placed whole, and its place is fitted
// once the window manager has framed it. Fitted from where its widget
// stands until then, the screen's top left corner, it would be pinned
// there.
void fitSizeToScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const WindowPlacement asked{QPoint(), window->size(), window->minimumSize()};
    const WindowPlacement fitted =
        placementOnArea(asked, expectedFrameOf(window), QRect(QPoint(), screen->availableGeometry().size()));
    if (fitted.minimumSize != asked.minimumSize)
        window->setMinimumSize(fitted.minimumSize);
    if (fitted.size != asked.size)
        window->resize(fitted.size);
}

// Whether the program placed the window as it showed: moved it, or, for a
// dialog, let it place itself (over the window it belongs to).
bool isPlacedByProgram(const QWidget* window)
{
    return window->testAttribute(Qt::WA_Moved) || qobject_cast<const QDialog*>(window);
}

// Whether the window's whole frame lies on its screen's available area.
bool liesOnItsScreen(const QWidget* window)
{
    const QMargins frame = frameOf(window);
    const QRect content = window->geometry();
    const QScreen* screen = screenOf(window, content, frame);
    return !screen || screen->availableGeometry().contains(content.marginsAdded(frame));
}

// A dialog of a window that placed itself as it showed (the program did
// not move it) is centred on that window. Qt centres it so, but reckons
// with a frame it guesses from the program's other windows, and before the
// dialog's own frame is known its move() puts the content where it meant
// the frame's corner: the dialog would stand a title bar's height above the
// centre. Centred as Qt centres a dialog whose frame it knows, the content
// on the content.
void centreOnOwner(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog || dialog->testAttribute(Qt::WA_Moved) || !dialog->parentWidget() || !frameOf(dialog).isNull())
        return;
    const QWidget* owner = dialog->parentWidget()->window();
    if (!owner->isVisible())
        return;
    const QRect ownerContent = owner->geometry();
    const QSize size = dialog->size();
    const QPoint corner(ownerContent.x() + ownerContent.width() / 2 - size.width() / 2,
                        ownerContent.y() + ownerContent.height() / 2 - size.height() / 2);
    if (corner != dialog->geometry().topLeft())
        dialog->setGeometry(QRect(corner, size));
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
            if (QWidget* window = widgetOf(watched); window && window->property(placedProperty).isValid())
                noticeFrame(window);
            return false;
        }
        if (type == QEvent::Show && !watched->isWidgetType()) {
            if (QWidget* window = widgetOf(watched); window && window->property(showingProperty).toBool())
                place(window);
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
            if (!event->spontaneous())
                window->setProperty(showingProperty, true);
            break;
        case QEvent::WindowActivate:
            if (window->property(placedProperty).isValid())
                noticeFrame(window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
            noticeFrame(window);
            break;
        default:
            for (const char* property : {fittedFrameProperty, showingProperty, settlingProperty, placedProperty})
                window->setProperty(property, QVariant());
            break;
        }
        return false;
    }

private:
    // The window has placed and sized itself as it shows: it is fitted
    // before the window system shows it (a dialog only when it is larger
    // than its screen, unless every window is fitted).
    void place(QWidget* window) const
    {
        window->setProperty(showingProperty, QVariant());
        if (!fitsEveryWindow && !outgrowsItsScreen(window))
            return;
        keepOffFullScreen(window);
        if (isPlacedByProgram(window)) {
            centreOnOwner(window);
            fitToScreen(window);
            window->setProperty(placedProperty, window->geometry());
        } else {
            fitSizeToScreen(window);
        }
        window->setProperty(fittedFrameProperty, QVariant::fromValue(frameOf(window)));
        window->setProperty(settlingProperty, true);
        lookForFrame(window, frameLooks);
    }

    // The window manager has framed the window, framed it otherwise than it
    // was fitted with, or (while it settles) placed it off the screen: it is
    // fitted with the frame it has now, where the window manager put it, or,
    // when that is off the screen while it settles, where the program
    // placed it.
    static void noticeFrame(QWidget* window)
    {
        const QVariant fitted = window->property(fittedFrameProperty);
        if (!fitted.isValid())
            return;
        const QMargins frame = frameOf(window);
        if (frame.isNull())
            return;
        const bool reframed = frame != fitted.value<QMargins>();
        const bool settling = window->property(settlingProperty).toBool();
        if (!reframed && !settling)
            return;
        if (reframed)
            window->setProperty(fittedFrameProperty, QVariant::fromValue(frame));
        const QVariant placed = window->property(placedProperty);
        if (settling && placed.isValid() && !liesOnItsScreen(window))
            fitContent(window, placed.toRect());
        else
            fitToScreen(window);
        if (placed.isValid())
            window->setProperty(placedProperty, window->geometry());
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
    // fitted or is about to fit.
    static QWidget* widgetOf(QObject* handle)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() == handle)
                return window->property(fittedFrameProperty).isValid() || window->property(showingProperty).toBool()
                           ? window
                           : nullptr;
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
    applyPlacement(window, frameOf(window), area, window->geometry());
}

void fitToScreen(QWidget* window)
{
    if (window && window->isWindow())
        fitContent(window, window->geometry());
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
