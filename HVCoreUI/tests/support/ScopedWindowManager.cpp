/*
 * Starts a window manager as a child process and uses the root window's check property to tell
 * when it has taken over the display and when it has gone. The constructor does nothing if the
 * display already has a manager, so at most the one process this object started is ended by the
 * destructor. underEach() relies on that to run one manager after another on the same display.
 */
#include "HVCoreUI/tests/support/ScopedWindowManager.h"
#include "HVCoreUI/tests/support/XDisplayAccess.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace HV::Testing {

namespace {

// The window manager's check window: the window the root's
// _NET_SUPPORTING_WM_CHECK names, which names itself too while its manager
// runs (the root's property outlives the manager); none when no manager
// runs.
xcb_window_t checkWindow(xcb_connection_t* x11)
{
    const xcb_atom_t atom = xcbAtom(x11, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t root = xcbRootWindow(x11);
    if (atom == XCB_ATOM_NONE || root == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    // Reads the window ID that the property holds on the given window. A missing property comes
    // back with another type, so the type and the length of four bytes are checked before the
    // value is read.
    const auto named = [&](xcb_window_t window) -> xcb_window_t {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
            xcb_get_property_reply(x11, xcb_get_property(x11, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        if (!property || property->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(property.get()) != 4)
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(property.get()));
    };
    // Two steps guard against a stale property: if the root still names window W but W is gone or
    // does not name itself, the second read does not return W and the result is none.
    const xcb_window_t check = named(root);
    return check != XCB_WINDOW_NONE && named(check) == check ? check : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

bool ScopedWindowManager::displayHasOne()
{
    xcb_connection_t* x11 = xcbConnection();
    return x11 && checkWindow(x11) != XCB_WINDOW_NONE;
}

QString ScopedWindowManager::nameOnDisplay()
{
    xcb_connection_t* x11 = xcbConnection();
    const xcb_window_t check = x11 ? checkWindow(x11) : xcb_window_t(XCB_WINDOW_NONE);
    if (check == XCB_WINDOW_NONE)
        return {};
    const xcb_atom_t name = xcbAtom(x11, "_NET_WM_NAME");
    const xcb_atom_t utf8 = xcbAtom(x11, "UTF8_STRING");
    if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return {};
    // The length is counted in 32-bit units, so up to 1024 bytes of the name are read.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(x11, xcb_get_property(x11, 0, check, name, utf8, 0, 256), nullptr), &std::free);
    if (!property || property->type != utf8)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(property.get())),
                             xcb_get_property_value_length(property.get()));
}

ScopedWindowManager::ScopedWindowManager(const QString& program)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (!xcbConnection() || path.isEmpty() || displayHasOne())
        return;
    // Converted before the fork, so that the child needs only system calls before it becomes the
    // window manager.
    const QByteArray file = path.toLocal8Bit();
    const pid_t process = fork();
    if (process == 0) {
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0) {
            dup2(nothing, STDOUT_FILENO);
            dup2(nothing, STDERR_FILENO);
        }
        execl(file.constData(), file.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (process < 0)
        return;
    m_process = process;
    // A started process is not enough: one that exits at once or never takes over the display runs
    // into the ten seconds, is ended and reaped here, and leaves isRunning() false.
    if (!waitUntil([] { return displayHasOne(); }, 10000)) {
        kill(m_process, SIGTERM);
        waitpid(m_process, nullptr, 0);
        m_process = -1;
    }
}

std::optional<QString> ScopedWindowManager::underEach(const std::function<void(const QString& program)>& body)
{
    if (!xcbConnection())
        return QStringLiteral("needs an X display");
    if (displayHasOne())
        return QStringLiteral("the display has a window manager of its own");
    int run = 0;
    for (const QString& program : {QStringLiteral("openbox"), QStringLiteral("jwm")}) {
        // Destroyed at the end of each pass, which waits until the manager has gone; otherwise the
        // next constructor would find the display taken and start nothing.
        const ScopedWindowManager running(program);
        if (!running.isRunning())
            continue;
        ++run;
        body(program);
    }
    if (run == 0)
        return QStringLiteral("neither openbox nor jwm is installed");
    return std::nullopt;
}

ScopedWindowManager::~ScopedWindowManager()
{
    // The process ID is -1 when nothing was started, and kill() with -1 would signal every process
    // the user may signal.
    if (m_process <= 0)
        return;
    kill(m_process, SIGTERM);
    waitpid(m_process, nullptr, 0);
    // The root window's check goes with the manager (its window is
    // destroyed with its connection).
    waitUntil([] { return !displayHasOne(); }, 10000);
}

} // namespace HV::Testing
