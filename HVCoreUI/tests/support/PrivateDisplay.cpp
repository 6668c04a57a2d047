/*
 * Forks an Xvfb process, learns its display number through a pipe and exports it as DISPLAY, so
 * that the application created later connects there. The returned object owns the process and ends
 * it in its destructor.
 */
#include "HVCoreUI/tests/support/PrivateDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace HV::Testing {

std::unique_ptr<PrivateDisplay> PrivateDisplay::startIfNeeded()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if (platform == nullptr || std::strcmp(platform, "xcb") != 0 || (display != nullptr && *display != '\0'))
        return nullptr;
    int channel[2];
    if (pipe(channel) != 0)
        return nullptr;
    const pid_t server = fork();
    if (server == 0) {
        close(channel[0]);
        // The tests read the log from standard output: the server's chatter
        // stays out of it.
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0) {
            dup2(nothing, STDOUT_FILENO);
            dup2(nothing, STDERR_FILENO);
        }
        const std::string descriptor = std::to_string(channel[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when the exec failed; _exit ends the child without running the exit
        // handlers or flushing the buffers it copied from the test process.
        _exit(127);
    }
    // The parent gives up its write end, or the read below would never see the end of the pipe
    // when the server dies without writing.
    close(channel[1]);
    if (server < 0) {
        close(channel[0]);
        return nullptr;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    char character = 0;
    while (read(channel[0], &character, 1) == 1 && character != '\n')
        number += character;
    close(channel[0]);
    if (number.empty()) {
        std::fputs("Xvfb did not start; the display tests need the Debian package xvfb.\n", stderr);
        waitpid(server, nullptr, 0);
        return nullptr;
    }
    // A server that wrote "99" and a newline gives ":99".
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return std::unique_ptr<PrivateDisplay>(new PrivateDisplay(server));
}

PrivateDisplay::~PrivateDisplay()
{
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
}

} // namespace HV::Testing
