/*
 * Runs a token's step once at registration and again on a later event loop turn after a change.
 * Signals arriving while a rerun is queued are absorbed by its pending flag.
 */
#include "HVCore/Concurrency/ObservationManager.h"

#include <QCoreApplication>

ObservationManager& ObservationManager::shared()
{
    static ObservationManager manager;
    return manager;
}

void ObservationManager::cancelObservation(const Token& token)
{
    const auto found = m_tokens.find(token);
    if (found == m_tokens.end())
        return;
    QObject::disconnect(found->second.changeConnection);
    m_tokens.erase(found);
}

void ObservationManager::changeAnnounced(const Token& token)
{
    const auto found = m_tokens.find(token);
    if (found == m_tokens.end() || found->second.rerunPending)
        return;
    found->second.rerunPending = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this, token] {
            // The token may have been cancelled between queueing and this turn, so it is looked up
            // again.
            const auto current = m_tokens.find(token);
            if (current == m_tokens.end())
                return;
            // Cleared before the step runs, so that a change the step itself causes queues another
            // run.
            current->second.rerunPending = false;
            runTrackedStep(token);
        },
        Qt::QueuedConnection);
}

void ObservationManager::runTrackedStep(const Token& token)
{
    const auto found = m_tokens.find(token);
    if (found == m_tokens.end())
        return;
    // A copy, so that an action that cancels its own token does not destroy
    // the callable it runs in.
    std::function<void()> step = found->second.trackedStep;
    step();
}
