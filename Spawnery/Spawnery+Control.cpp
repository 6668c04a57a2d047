/*
 * Pauses, resumes and cancels a task by signalling the process group of its child. Pause and
 * resume change the state only after the signal has been accepted, so a failed one leaves the task
 * as it was. Cancelling also raises m_cancelled, which run() reads at its next check to end with a
 * CancellationError; run() also sets m_execution at launch and clears it at the end.
 */
#include "Spawnery/Spawnery.h"

#include "Spawnery/Spawnery+Internal.h"
#include "Spawnery/Spawnery+Queue.h"
#include "Spawnery/Spawnery+TimeLimit.h"

#include "HVCore/Logging/HVLog.h"

#include <QMetaObject>

#include <cerrno>
#include <cstring>

#include <csignal>

using SpawneryInternal::caseName;
using SpawneryInternal::secondsSince;

// MARK: Pause, resume and cancel

bool Spawnery::pause()
{
    if (m_state != State::running || !m_execution) {
        HVLog([&] {
            return QStringLiteral("Attempt to pause ") + description() + QStringLiteral(" while not running (current state: ")
                   + caseName(m_state) + QStringLiteral(").");
        });
        return false;
    }
    // A negative number addresses a whole group: for child 4321, -4321 also reaches the processes
    // it started, as the child leads its own group.
    if (::kill(-pid_t(*m_execution), SIGSTOP) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        HVLog([&] { return QStringLiteral("Failed to pause ") + description() + QStringLiteral(": ") + reason; });
        return false;
    }
    setState(State::paused);
    if (m_timeLimitClock)
        m_timeLimitClock->pause();
    m_pauseDate = QDateTime::currentDateTimeUtc();
    Q_EMIT pauseDateChanged();
    return true;
}

bool Spawnery::resume()
{
    if (m_state != State::paused || !m_execution) {
        HVLog([&] {
            return QStringLiteral("Attempt to resume ") + description() + QStringLiteral(" while not paused (current state: ")
                   + caseName(m_state) + QStringLiteral(").");
        });
        return false;
    }
    if (::kill(-pid_t(*m_execution), SIGCONT) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        HVLog([&] { return QStringLiteral("Failed to resume ") + description() + QStringLiteral(": ") + reason; });
        return false;
    }
    setState(State::running);
    if (m_timeLimitClock)
        m_timeLimitClock->run();
    if (m_pauseDate) {
        // Pauses add up: one of 2.5 s and a later one of 4 s make 6.5 s. Clearing the date keeps a
        // pause from being counted twice.
        m_pauseTime += secondsSince(*m_pauseDate);
        m_pauseDate.reset();
        Q_EMIT pauseDateChanged();
        Q_EMIT pauseTimeChanged();
    }
    return true;
}

void Spawnery::cancel()
{
    const auto refuse = [&] {
        HVLog([&] {
            return QStringLiteral("Attempt to cancel ") + description()
                   + QStringLiteral(" while in invalid state (current state: ") + caseName(m_state) + QStringLiteral(").");
        });
    };
    switch (m_state) {
    case State::idle:
        // Started but not yet registered or launched: the run sees the mark
        // and ends cancelled without launching.
        if (!m_startRequested && !m_runStarted) {
            refuse();
            return;
        }
        m_cancelled = true;
        setState(State::cancelled);
        return;
    case State::cancelled:
    case State::finished:
        refuse();
        return;
    case State::queued:
        m_cancelled = true;
        setState(State::cancelled);
        // The queue is told from the event loop, not inside the caller's stack; the call is
        // dropped if the task is destroyed first.
        QMetaObject::invokeMethod(this, [this] {
            if (m_queue)
                m_queue->unregisterTask(this);
        }, Qt::QueuedConnection);
        return;
    case State::running:
    case State::paused: {
        if (!m_execution) {
            HVLog("_execution is nil, while running or paused.");
            return;
        }
        const pid_t group = -pid_t(*m_execution);
        const bool paused = m_state == State::paused;
        // A stopped process acts on SIGTERM only once continued, hence SIGCONT first. The chain
        // ends at the first signal that fails, and the task then keeps its state and stays
        // unmarked.
        if ((paused && ::kill(group, SIGCONT) != 0) || ::kill(group, SIGTERM) != 0 || ::kill(group, SIGKILL) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            HVLog([&] { return QStringLiteral("Failed to cancel ") + description() + QStringLiteral(": ") + reason; });
            return;
        }
        // Without this mark run() would report the SIGKILL as a crash of the program.
        m_cancelled = true;
        setState(State::cancelled);
        return;
    }
    }
}
