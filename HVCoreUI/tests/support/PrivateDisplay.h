#pragma once

#include <sys/types.h>

#include <memory>

namespace HV::Testing {

// An X server of the test run's own (Xvfb, 1920 × 1080), started when the
// tests ask for the xcb platform and no display is set, so that the suites
// that need a display also run from a plain ctest or by hand. Each test
// process gets its own server (-displayfd picks a free display), so they
// may run side by side. The server ends with the object.
class PrivateDisplay final
{
public:
    // Starts a server and sets DISPLAY when QT_QPA_PLATFORM is "xcb" and
    // DISPLAY is empty; otherwise nothing. Call before the QApplication.
    static std::unique_ptr<PrivateDisplay> startIfNeeded();
    ~PrivateDisplay();

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

private:
    explicit PrivateDisplay(pid_t server) : m_server(server) {}
    pid_t m_server;
};

} // namespace HV::Testing
