#pragma once

#include <sys/resource.h>

// The number of files the process may hold open. A session or a service
// manager may leave the soft limit low (64, 1024) under a far higher hard
// one, and a batch that holds a source, its output, its work folder and a
// child's pipes for each conversion runs out long before the work does: the
// programs raise the soft limit to the hard one (at most `ceiling`) once,
// first thing at their start.
//
// Nothing in the programs waits on descriptors with select(), whose sets end
// at FD_SETSIZE (1024); the programs they start may, so each child gets the
// soft limit back that the process was started with.
class OpenFileLimit final
{
public:
    OpenFileLimit() = delete;

    // The most the soft limit is raised to: a table of descriptors that size
    // is cheap, and a program that walks every possible descriptor (closing
    // them before it starts another) does not take long.
    static constexpr rlim_t ceiling = 65536;

    // Raises the soft limit to the hard one, or to `ceiling` where the hard
    // one is higher; never lowers it. Remembers the limit it found for
    // children (the first call's). The soft limit now.
    static rlim_t raise();
    // In a child between fork and exec (async-signal-safe): puts back the
    // soft limit the process had before `raise`, where it raised one.
    static void restoreInChild();

    // The soft limit `raise` sets for the limits found.
    static rlim_t raisedSoftLimit(rlimit found);
};
