#pragma once

#include <functional>

// The helper's process-wide clean-up list: what an action made that must not
// outlive the process (as a rule a temporary file) registers a handler that
// takes it away, ignoring any error. The entry runs the list once, right
// before the process exits after an action was made. Main thread.
namespace CleanupHandlers {

// Appends a handler; nothing removes a single one.
void append(std::function<void()> handler);
// Calls the handlers the list holds when the call begins, in the order they
// were appended, then empties the list: a handler appended meanwhile is
// dropped without being called.
void runCleanupHandlers();

} // namespace CleanupHandlers
