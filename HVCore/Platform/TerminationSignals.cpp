/*
 * Carries termination signals from the signal handler to Qt's event loop through a pipe. The
 * handler writes one byte, the socket notifier sees the read end become ready, and readPipe()
 * emits received() for each byte it reads. The descriptors are static because a plain signal
 * handler is given no object, and -1 marks that no pipe is open.
 */
#include "HVCore/Platform/TerminationSignals.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};

// An interrupt, a termination request, and the end of the terminal (a
// closed window or a lost session): each ends the program in order.
constexpr int s_signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void writeSignalNumber(int signalNumber)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (s_pipe[0] >= 0)
        HVFatalError(QStringLiteral("The termination signals are handled once per process."));
    // Opened before the handlers are installed, so they have a descriptor to write to. Being
    // non-blocking lets readPipe() stop at an empty pipe and keeps the handler from waiting on a
    // full one.
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        HVFatalError(QStringLiteral("No pipe for the termination signals."));
    m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : s_signals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Default handling is restored before the pipe closes, so later signals do not reach the
    // handler with a closed descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : s_signals)
        ::sigaction(signalNumber, &action, nullptr);
    m_notifier.reset();
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(s_pipe[0], &byte, 1) == 1)
        Q_EMIT received(int(byte));
}
