#pragma once

#include "HVCoreUI/tests/support/XDisplayAccess.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QList>
#include <QPoint>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

// Keys and the pointer driven at the X server (XTEST), as a keyboard and a
// mouse drive them: the window manager's bindings take their keys, and the
// application sees only what the server hands to its focused window. Only
// under the xcb platform (available() is false elsewhere).
namespace ServerInput {

inline bool available()
{
    xcb_connection_t* x11 = HV::Testing::xcbConnection();
    if (!x11)
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x11, &xcb_test_id);
    return extension && extension->present;
}

// The first key code that gives the key symbol (0 when none does).
inline xcb_keycode_t keycode(xcb_keysym_t symbol)
{
    xcb_connection_t* x11 = HV::Testing::xcbConnection();
    const xcb_setup_t* setup = xcb_get_setup(x11);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(x11, xcb_get_keyboard_mapping(x11, setup->min_keycode, uint8_t(count)), nullptr),
        &std::free);
    if (!mapping)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int column = 0; column < perCode; ++column) {
            if (symbols[code * perCode + column] == symbol)
                return xcb_keycode_t(setup->min_keycode + code);
        }
    }
    return 0;
}

inline constexpr xcb_keysym_t altKey = 0xffe9; // Alt_L
inline constexpr xcb_keysym_t tabKey = 0xff09;
inline constexpr xcb_keysym_t f4Key = 0xffc1;

inline void fake(uint8_t type, uint8_t detail, QPoint at = {})
{
    xcb_connection_t* x11 = HV::Testing::xcbConnection();
    xcb_test_fake_input(x11, type, detail, XCB_CURRENT_TIME, HV::Testing::xcbRootWindow(x11), int16_t(at.x()),
                        int16_t(at.y()), 0);
    xcb_flush(x11);
}

inline void press(xcb_keysym_t symbol) { fake(XCB_KEY_PRESS, keycode(symbol)); }
inline void release(xcb_keysym_t symbol) { fake(XCB_KEY_RELEASE, keycode(symbol)); }
inline void tap(xcb_keysym_t symbol)
{
    press(symbol);
    release(symbol);
}

// The pointer to a place on the screen, and a click of the first button
// there.
inline void movePointer(QPoint to) { fake(XCB_MOTION_NOTIFY, 0, to); }
inline void click(QPoint at)
{
    movePointer(at);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
}

// The display's input as it was, for a scope: the window or mode that had
// the keyboard focus has it again at the end (whatever took it meanwhile:
// a window manager that ended, another program's window that went), the
// pointer is back where it was, and the window managers' word on the root
// window that they handle activation (_NET_SUPPORTED, which they leave
// behind when they end) goes where there was none: Qt then gives its
// windows the focus itself again, as on a display that never had one.
class ScopedDisplayState final
{
public:
    ScopedDisplayState()
    {
        xcb_connection_t* x11 = HV::Testing::xcbConnection();
        const xcb_window_t root = HV::Testing::xcbRootWindow(x11);
        const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
            xcb_get_input_focus_reply(x11, xcb_get_input_focus(x11), nullptr), &std::free);
        if (focus) {
            m_focus = focus->focus;
            m_revertTo = focus->revert_to;
        }
        const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
            xcb_query_pointer_reply(x11, xcb_query_pointer(x11, root), nullptr), &std::free);
        if (pointer)
            m_pointer = QPoint(pointer->root_x, pointer->root_y);
        for (const char* name : {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"}) {
            const xcb_atom_t atom = HV::Testing::xcbAtom(x11, name);
            const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
                xcb_get_property_reply(x11, xcb_get_property(x11, 0, root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                                       nullptr),
                &std::free);
            if (!property || property->type == XCB_ATOM_NONE)
                m_absent.append(atom);
        }
    }
    ~ScopedDisplayState()
    {
        xcb_connection_t* x11 = HV::Testing::xcbConnection();
        const xcb_window_t root = HV::Testing::xcbRootWindow(x11);
        for (const xcb_atom_t atom : std::as_const(m_absent))
            xcb_delete_property(x11, root, atom);
        xcb_warp_pointer(x11, XCB_NONE, root, 0, 0, 0, 0, int16_t(m_pointer.x()), int16_t(m_pointer.y()));
        // A window that had the focus may have gone since: the pointer's
        // root then.
        const xcb_void_cookie_t cookie = xcb_set_input_focus_checked(x11, m_revertTo, m_focus, XCB_CURRENT_TIME);
        if (xcb_generic_error_t* error = xcb_request_check(x11, cookie)) {
            std::free(error);
            xcb_set_input_focus(x11, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        }
        xcb_flush(x11);
    }
    ScopedDisplayState(const ScopedDisplayState&) = delete;
    ScopedDisplayState& operator=(const ScopedDisplayState&) = delete;

private:
    xcb_window_t m_focus = XCB_INPUT_FOCUS_POINTER_ROOT;
    uint8_t m_revertTo = XCB_INPUT_FOCUS_POINTER_ROOT;
    QPoint m_pointer;
    QList<xcb_atom_t> m_absent;
};

// Alt+Tab as a hand types it: Alt is released only once the window manager
// has taken the keyboard for its switch, or has switched already (at the
// Tab); an Alt released before its hold began would leave a switch that
// waits for it. `switched` tells whether the switch is done.
class WindowManagerHold final : public QAbstractNativeEventFilter
{
public:
    WindowManagerHold() { qApp->installNativeEventFilter(this); }
    ~WindowManagerHold() override { qApp->removeNativeEventFilter(this); }

    // The keyboard was taken from the application's window again after the
    // Tab's own grab ended: the window manager holds it.
    bool holds() const { return m_holds; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & ~0x80;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT)
            return false;
        const uint8_t mode = reinterpret_cast<const xcb_focus_in_event_t*>(event)->mode;
        if (mode == XCB_NOTIFY_MODE_UNGRAB)
            m_tabReleased = true;
        else if (mode == XCB_NOTIFY_MODE_GRAB && kind == XCB_FOCUS_OUT && m_tabReleased)
            m_holds = true;
        return false;
    }

private:
    bool m_tabReleased = false;
    bool m_holds = false;
};

inline void altTab(const std::function<bool()>& switched)
{
    WindowManagerHold hold;
    press(altKey);
    tap(tabKey);
    HV::Testing::waitUntil([&] { return hold.holds() || switched(); }, 10000);
    release(altKey);
}

// Whether the server holds Alt down now, whichever window has the keys.
inline bool altIsDown()
{
    xcb_connection_t* x11 = HV::Testing::xcbConnection();
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(x11, xcb_query_pointer(x11, HV::Testing::xcbRootWindow(x11)), nullptr), &std::free);
    return pointer && (pointer->mask & XCB_MOD_MASK_1);
}

// A window of another program (a connection of its own to the display)
// that has the keys while it lives: what is pressed or released meanwhile
// never reaches the application. It lies in the screen's top left corner.
class OtherProgramWindow final
{
public:
    OtherProgramWindow() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {screen->white_pixel};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 160, 120, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~OtherProgramWindow()
    {
        if (m_window != XCB_WINDOW_NONE)
            xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

    // Gives the window the keys once it shows (a window manager maps it
    // in its own time); whether it has them.
    bool takeKeys()
    {
        if (m_window == XCB_WINDOW_NONE)
            return false;
        for (int attempt = 0; attempt < 200; ++attempt) {
            const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_window),
                                                nullptr),
                &std::free);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, m_window, XCB_CURRENT_TIME);
                const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
                    xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr), &std::free);
                if (focus && focus->focus == m_window)
                    return true;
            }
            QTest::qWait(25);
        }
        return false;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

} // namespace ServerInput
