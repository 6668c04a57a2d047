/*
 * Writes text to its own duplicates of the standard descriptors, so output still reaches the
 * caller after the originals are redirected. Until capture() has run, the originals themselves are
 * used.
 */
#include "Talvo_4/Platform/Console.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int s_output = STDOUT_FILENO;
int s_error = STDERR_FILENO;

// The error number of the write that failed; 0 when all was written.
int writeAll(int descriptor, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype written = 0;
    // One write may take only part of the text: if 4096 of 10000 bytes go out, the next call
    // starts at byte 4096.
    while (written < bytes.size()) {
        const ssize_t result = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += result;
    }
    return 0;
}

int duplicate(int descriptor)
{
    // Asks for a number of at least 3, so the copy cannot land on a standard descriptor that
    // happens to be closed. Close-on-exec keeps it from programs started later. If copying fails,
    // the original is used.
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    return copy >= 0 ? copy : descriptor;
}

} // namespace

void Console::capture()
{
    s_output = duplicate(STDOUT_FILENO);
    s_error = duplicate(STDERR_FILENO);
}

std::optional<QString> Console::writeOutput(const QString& text)
{
    if (const int error = writeAll(s_output, text))
        return QString::fromLocal8Bit(std::strerror(error));
    return std::nullopt;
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
    // A terminal may report 0 columns, which counts as unknown.
    if (::ioctl(s_error, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}
