#include "Talvo_4/Platform/Console.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int s_output = STDOUT_FILENO;
int s_error = STDERR_FILENO;

void writeAll(int descriptor, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        written += result;
    }
}

int duplicate(int descriptor)
{
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    return copy >= 0 ? copy : descriptor;
}

} // namespace

void Console::capture()
{
    s_output = duplicate(STDOUT_FILENO);
    s_error = duplicate(STDERR_FILENO);
}

void Console::writeOutput(const QString& text)
{
    writeAll(s_output, text);
}

void Console::writeError(const QString& text)
{
    writeAll(s_error, text);
}

bool Console::errorIsTerminal()
{
    return ::isatty(s_error) == 1;
}

int Console::errorTerminalWidth()
{
    winsize size{};
    if (::ioctl(s_error, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}
