/*
 * Reads a window's title back from the X server instead of from the widget, so a test sees what
 * was really set on the native window. An absent title property gives no value, whereas a title
 * that is present but empty gives an empty string.
 */
#include "HVCoreUI/tests/support/ShownWindowTitle.h"
#include "HVCoreUI/tests/support/XDisplayAccess.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace HV::Testing {

std::optional<QString> shownWindowTitle(QWidget* window)
{
    // None but on the xcb platform: the offscreen one may answer for X11
    // too, without a display.
    xcb_connection_t* connection = xcbConnection();
    // The handle is checked before winId() is called, since winId() would itself create the native
    // window.
    if (!connection || !window || !window->windowHandle())
        return std::nullopt;
    const xcb_atom_t name = xcbAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = xcbAtom(connection, "UTF8_STRING");
    if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return std::nullopt;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), name, utf8, 0, 4096);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->type != utf8)
        return std::nullopt;
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

} // namespace HV::Testing
