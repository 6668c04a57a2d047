/*
 * Raises the soft limit on open files and puts the old one back in children. raise() stores the
 * limit it found, and restoreInChild() reads it after the fork from the copied memory.
 */
#include "HVCore/System/OpenFileLimit.h"

#include <atomic>

namespace {

// The limit found by the first raise; read in forked children, so plain
// values set once before any child starts.
rlimit foundLimit{};
std::atomic<bool> raised = false;

} // namespace

rlim_t OpenFileLimit::raisedSoftLimit(rlimit found)
{
    // With a hard limit of 524288, a soft limit of 1024 becomes 65536, while one of 100000 stays.
    const rlim_t wanted = found.rlim_max == RLIM_INFINITY || found.rlim_max > ceiling ? ceiling : found.rlim_max;
    if (found.rlim_cur != RLIM_INFINITY && found.rlim_cur < wanted)
        return wanted;
    return found.rlim_cur;
}

rlim_t OpenFileLimit::raise()
{
    rlimit current{};
    if (::getrlimit(RLIMIT_NOFILE, &current) != 0)
        return 0;
    rlimit wanted = current;
    wanted.rlim_cur = raisedSoftLimit(current);
    if (wanted.rlim_cur == current.rlim_cur || ::setrlimit(RLIMIT_NOFILE, &wanted) != 0)
        return current.rlim_cur;
    if (!raised.load()) {
        // Stored before the flag, so whoever sees the flag set also sees the limit.
        foundLimit = current;
        raised.store(true);
    }
    return wanted.rlim_cur;
}

void OpenFileLimit::restoreInChild()
{
    if (!raised.load())
        return;
    rlimit now{};
    if (::getrlimit(RLIMIT_NOFILE, &now) != 0)
        return;
    rlimit restored = now;
    // A soft limit above the hard one would be refused, so a hard limit lowered since then caps
    // it.
    restored.rlim_cur = foundLimit.rlim_cur < now.rlim_max ? foundLimit.rlim_cur : now.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &restored);
}
