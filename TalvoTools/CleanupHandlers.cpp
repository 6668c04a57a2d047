/*
 * Keeps one process-wide list of callbacks; a run moves it into a local first, so a handler that
 * appends cannot disturb the loop.
 */
#include "TalvoTools/CleanupHandlers.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::function<void()>>& cleanupHandlers()
{
    static std::vector<std::function<void()>> handlers;
    return handlers;
}

} // namespace

void CleanupHandlers::append(std::function<void()> handler)
{
    cleanupHandlers().push_back(std::move(handler));
}

void CleanupHandlers::runCleanupHandlers()
{
    const std::vector<std::function<void()>> handlers = std::move(cleanupHandlers());
    // A moved-from vector's content is unspecified, hence the explicit clear.
    cleanupHandlers().clear();
    for (const std::function<void()>& handler : handlers) {
        if (handler)
            handler();
    }
    // What the handlers appended is not called.
    cleanupHandlers().clear();
}
