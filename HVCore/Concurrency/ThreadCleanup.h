#pragma once

#include <functional>

class QThread;

namespace HV::Thread {

// The key under which a thread's clean-ups live in its thread dictionary.
inline constexpr const char* cleanupsKey = "__HVCleanups__";

// Registers work to run once when the thread's dictionary lets go of it:
// when the thread object is destroyed after the thread has ended, or when the
// "__HVCleanups__" entry is removed or replaced. Clean-ups run in the order
// added, on the thread that lets go of them. A value of another kind under
// the key is replaced.
void addThreadCleanup(QThread* thread, std::function<void()> cleanup);

} // namespace HV::Thread
