#pragma once

#include <QProcess>

#include <csignal>
#include <sys/types.h>

// Sends the signal to the child while it runs; false when it has ended.
// An ended QProcess says 0 for its identifier, and kill(0, …) would signal
// the whole process group of the test, and the shell or ctest that runs it.
inline bool signalProcess(QProcess& process, int signalNumber)
{
    const qint64 pid = process.processId();
    if (process.state() == QProcess::NotRunning || pid <= 0)
        return false;
    return ::kill(pid_t(pid), signalNumber) == 0;
}
