#pragma once

#include <QThreadPool>

// Threads made ahead, while descriptors are to be had. Every thread that
// starts makes a wake-up descriptor for its event loop, and where the
// process has none left at that moment (a low hard limit on open files, a
// batch holding many), the library beneath the event loop ends the whole
// process rather than fail the thread. A pool kept ready has all its
// threads from the start and keeps them, so no thread of it starts later.
namespace HV::ReadyThreads {

// Gives the pool `count` threads, started now (returns once each runs) and
// never let go, and no more than these.
void keep(QThreadPool& pool, int count);

} // namespace HV::ReadyThreads
