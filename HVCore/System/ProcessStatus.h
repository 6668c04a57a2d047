#pragma once

#include <QtGlobal>

#include <optional>

// What the system says of a running process (/proc/<pid>/stat): its state
// letter, its parent and its process group.
struct ProcessStatus
{
    char state = '?';
    qint64 parent = 0;
    qint64 group = 0;

    // Neither a zombie waiting to be collected nor dead.
    bool isRunning() const { return state != 'Z' && state != 'X'; }

    // Nothing when no such process exists.
    static std::optional<ProcessStatus> of(qint64 pid);
};
