#include "HVCoreUI/tests/support/DialogPlacement.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedWindowManager.h"
#include "HVCoreUI/tests/support/XDisplayAccess.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace HV::Testing {

namespace {

// Pixels the places may differ by: a scale of 1.5 rounds the frame and the
// content apart.
constexpr int tolerance = 2;

QString rectangle(const QRect& rect)
{
    return QStringLiteral("%1 × %2 at %3,%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// What is wrong on one axis: the centred frame spans [centredStart,
// centredStart + length), the shown one starts at `start`, the area spans
// [areaStart, areaEnd). A window manager may put a frame that would come
// within `slack` (its frame's width on that side: the title bar's height
// on the vertical) of the area's edge against that edge: jwm reckons the
// place a window asks for as its frame's corner, not its content's, when
// it keeps a window on the area.
std::optional<QString> axisFault(const char* axis, int start, int centredStart, int length, int areaStart, int areaEnd,
                                 int slack)
{
    int expected = centredStart;
    if (length > areaEnd - areaStart || centredStart < areaStart)
        expected = areaStart;
    else if (centredStart + length > areaEnd)
        expected = areaEnd - length;
    if (std::abs(start - expected) <= tolerance)
        return std::nullopt;
    if ((centredStart - slack < areaStart && std::abs(start - areaStart) <= tolerance)
        || (centredStart + length + slack > areaEnd && std::abs(start + length - areaEnd) <= tolerance))
        return std::nullopt;
    return QStringLiteral("its frame's %1 is %2, not %3 (centred: %4)")
        .arg(QString::fromLatin1(axis))
        .arg(start)
        .arg(expected)
        .arg(centredStart);
}

} // namespace

QRect frameOnScreen(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? window->geometry().marginsAdded(handle->frameMargins()) : window->geometry();
}

bool waitUntilShownOnScreen(QWidget* window)
{
    const bool managed = ScopedWindowManager::displayHasOne();
    return waitUntil(
        [&] {
            const QWindow* handle = window->windowHandle();
            return handle && handle->isExposed() && (!managed || !handle->frameMargins().isNull());
        },
        10000);
}

std::optional<QString> dialogPlacementFault(const QWidget* dialog)
{
    if (!dialog->parentWidget())
        return QStringLiteral("it belongs to no window");
    const QWidget* owner = dialog->parentWidget()->window();
    const QRect area = dialog->screen()->availableGeometry();
    const QRect frame = frameOnScreen(dialog);
    const QRect content = dialog->geometry();
    const QRect ownerContent = owner->geometry();
    const QString where = QStringLiteral("the dialog %1 (content %2), its window %3 (content %4), the free area %5: ")
                              .arg(rectangle(frame), rectangle(content), rectangle(frameOnScreen(owner)),
                                   rectangle(ownerContent), rectangle(area));
    if (!area.contains(frame))
        return where + QStringLiteral("its frame leaves the free area");
    // The frame around content centred on the window's content.
    const QPoint centredContent(ownerContent.x() + ownerContent.width() / 2 - content.width() / 2,
                                ownerContent.y() + ownerContent.height() / 2 - content.height() / 2);
    const QPoint centred = centredContent - (content.topLeft() - frame.topLeft());
    QStringList faults;
    const QPoint margins = content.topLeft() - frame.topLeft();
    if (const auto fault = axisFault("left", frame.x(), centred.x(), frame.width(), area.left(),
                                     area.left() + area.width(), margins.x()))
        faults.append(*fault);
    if (const auto fault = axisFault("top", frame.y(), centred.y(), frame.height(), area.top(),
                                     area.top() + area.height(), margins.y()))
        faults.append(*fault);
    if (faults.isEmpty())
        return std::nullopt;
    return where + faults.join(QStringLiteral("; "));
}

void requestMoveFromOutside(const QWidget* window, const QPoint& place)
{
    xcb_connection_t* x11 = xcbConnection();
    if (!x11 || !window->windowHandle())
        return;
    // In device pixels, as X counts them; a window manager takes the
    // request of a window it manages as the window's own.
    const QPoint pixels = (QPointF(place) * window->devicePixelRatioF()).toPoint();
    const uint32_t values[] = {uint32_t(int32_t(pixels.x())), uint32_t(int32_t(pixels.y()))};
    xcb_configure_window(x11, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(x11);
}

QString placementRunName()
{
    QString manager = ScopedWindowManager::nameOnDisplay().toLower();
    if (manager.isEmpty())
        manager = QStringLiteral("no-window-manager");
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? screen->devicePixelRatio() : 1.0;
    return manager + QLatin1Char('-') + QString::number(scale);
}

} // namespace HV::Testing
