#pragma once

#include <QList>

#include <sys/types.h>

// The programs this process started that are still running, read from
// /proc. The process runner starts each child in a process group of its own,
// so a signal sent to the child's group reaches the child's own children too.
namespace ChildProcesses {

// The identifiers of the running children of this process.
QList<pid_t> running();

// Sends the signal to the process group of every running child (to the
// child alone when it shares this process's group). Returns how many
// children there were.
int signalAll(int signalNumber);

} // namespace ChildProcesses
