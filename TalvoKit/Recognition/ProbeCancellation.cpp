/*
 * Keeps weak pointers to probes so that one call cancels them together, and a flag that catches
 * probes tracked afterwards.
 */
#include "TalvoKit/Recognition/ProbeCancellation.h"

void ProbeCancellation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    // The list is emptied before the loop, so a forget that runs during a cancel cannot disturb
    // the iteration.
    const QList<QPointer<Spawnery>> probes = std::exchange(m_probes, {});
    for (const QPointer<Spawnery>& probe : probes) {
        if (probe)
            probe->cancel();
    }
}

void ProbeCancellation::track(Spawnery* probe)
{
    if (m_cancelled) {
        probe->cancel();
        return;
    }
    m_probes.append(probe);
}

void ProbeCancellation::forget(Spawnery* probe)
{
    m_probes.removeIf([probe](const QPointer<Spawnery>& tracked) { return !tracked || tracked == probe; });
}
