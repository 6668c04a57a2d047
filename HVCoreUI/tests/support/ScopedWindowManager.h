#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace HV::Testing {

// A window manager on the test's X display for a scope: the program named
// (openbox, jwm) started when it is installed and the display has none,
// waited for until it manages the screen (it names itself on the root
// window, _NET_SUPPORTING_WM_CHECK), and ended at the scope's end, which
// waits until it has gone. Elsewhere than under xcb, or without the
// program, it does nothing (isRunning() is false).
class ScopedWindowManager final
{
public:
    explicit ScopedWindowManager(const QString& program);
    ~ScopedWindowManager();

    ScopedWindowManager(const ScopedWindowManager&) = delete;
    ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;

    bool isRunning() const { return m_process > 0; }

    // Whether a window manager manages the display now.
    static bool displayHasOne();
    // The name the display's window manager gives itself ("Openbox",
    // "JWM"); empty when none manages it.
    static QString nameOnDisplay();

    // Runs the body under each window manager installed (openbox, then
    // jwm), one after the other, each running for the body's call. Where
    // none could run, why (no X display, one of the display's own, none
    // installed), for the test to skip with; none where one ran.
    static std::optional<QString> underEach(const std::function<void(const QString& program)>& body);

private:
    pid_t m_process = -1;
};

} // namespace HV::Testing
