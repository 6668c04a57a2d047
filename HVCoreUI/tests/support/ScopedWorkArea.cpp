/*
 * Overwrites the root window's work area for a scope and waits until Qt reports the matching
 * available geometry. The constructor saves the old property bytes before writing; the destructor
 * puts them back, or deletes the property if there was none, and waits again so that the next test
 * starts from the restored screen.
 */
#include "HVCoreUI/tests/support/ScopedWorkArea.h"
#include "HVCoreUI/tests/support/XDisplayAccess.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace HV::Testing {

namespace {

xcb_atom_t workAreaAtom(xcb_connection_t* connection)
{
    return xcbAtom(connection, "_NET_WORKAREA");
}

void writeWorkArea(xcb_connection_t* connection, const QByteArray& values)
{
    const xcb_atom_t atom = workAreaAtom(connection);
    // At format 32 the length counts items, not bytes: the 16 bytes of one rectangle make 4 items.
    // The flush sends the request now instead of leaving it in the connection's buffer.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcbRootWindow(connection), atom, XCB_ATOM_CARDINAL, 32,
                        uint32_t(values.size() / 4), values.constData());
    xcb_flush(connection);
}

// Qt's screens follow the root window's property as its change comes back.
bool awaitAvailableGeometry(const QRect& expected)
{
    return QTest::qWaitFor(
        [&] { return QGuiApplication::primaryScreen()->availableGeometry() == expected; }, 5000);
}

} // namespace

ScopedWorkArea::ScopedWorkArea(const QRect& area)
{
    xcb_connection_t* x11 = xcbConnection();
    if (!x11 || !QGuiApplication::primaryScreen())
        return;
    const xcb_atom_t atom = workAreaAtom(x11);
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(x11, 0, xcbRootWindow(x11), atom, XCB_ATOM_CARDINAL, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x11, cookie, nullptr), &std::free);
    // A property that does not exist has no type, so m_hadWorkArea stays false and the destructor
    // deletes rather than rewrites.
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32) {
        m_hadWorkArea = true;
        // The value's length is in bytes.
        m_previous = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                xcb_get_property_value_length(reply.get()));
    }
    // The screen's own pixels: the tests run at a scale of 1.
    const uint32_t values[4] = {uint32_t(area.x()), uint32_t(area.y()), uint32_t(area.width()), uint32_t(area.height())};
    writeWorkArea(x11, QByteArray(reinterpret_cast<const char*>(values), sizeof values));
    // False when Qt has not taken over the area within five seconds; the property is put back at
    // the end either way.
    m_active = awaitAvailableGeometry(area);
}

ScopedWorkArea::~ScopedWorkArea()
{
    xcb_connection_t* x11 = xcbConnection();
    if (!x11)
        return;
    if (m_hadWorkArea) {
        writeWorkArea(x11, m_previous);
    } else {
        xcb_delete_property(x11, xcbRootWindow(x11), workAreaAtom(x11));
        xcb_flush(x11);
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The expected geometry is the whole screen cut to the first saved rectangle: a 1920 × 1080
    // screen with a saved area of 0, 0, 1920, 1040 gives 1920 × 1040. Without a saved rectangle it
    // is the whole screen.
    QRect restored = screen->geometry();
    if (m_hadWorkArea && m_previous.size() >= 16) {
        uint32_t values[4];
        std::memcpy(values, m_previous.constData(), sizeof values);
        restored &= QRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
    }
    awaitAvailableGeometry(restored);
}

} // namespace HV::Testing
