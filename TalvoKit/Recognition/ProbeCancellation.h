#pragma once

#include "Spawnery/Spawnery.h"

#include <QList>
#include <QPointer>

// Stops the probes of the recognitions that share it: once cancelled, every
// probe they run or wait for is cancelled (a waiting one never launches), and
// a probe they start later ends cancelled at once. Shared by the options of
// the recognitions of one action. Main thread.
class ProbeCancellation final
{
public:
    bool isCancelled() const { return m_cancelled; }
    // Cancels the probes; later calls do nothing.
    void cancel();

    // A probe of the recognitions: cancelled at once when the cancellation
    // came first, else kept until it is forgotten or cancelled.
    void track(Spawnery* probe);
    void forget(Spawnery* probe);

private:
    bool m_cancelled = false;
    QList<QPointer<Spawnery>> m_probes;
};
