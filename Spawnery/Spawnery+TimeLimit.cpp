/*
 * Stops a child that runs longer than its time limit, using a countdown that can be paused and
 * continued.
 */
#include "Spawnery/Spawnery+TimeLimit.h"

#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

#include <csignal>

Spawnery::TimeLimitClock::TimeLimitClock(std::chrono::milliseconds limit, std::function<void()> passed) : m_left(limit)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, std::move(passed));
}

void Spawnery::TimeLimitClock::run()
{
    // Starting again while active would reset m_running and lose the time already counted.
    if (m_timer.isActive())
        return;
    m_running.start();
    // QTimer takes an int of milliseconds, so longer limits are cut to 2147483647 ms.
    m_timer.start(int(std::clamp<qint64>(m_left.count(), 0, std::numeric_limits<int>::max())));
}

void Spawnery::TimeLimitClock::pause()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    // A limit of 5000 ms paused after 2000 ms leaves 3000 ms for the next run(); a late pause
    // leaves 0, never less.
    m_left = std::max(std::chrono::milliseconds(0), m_left - std::chrono::milliseconds(m_running.elapsed()));
}

void Spawnery::startTimeLimit()
{
    if (!m_timeLimit || !m_execution)
        return;
    m_timeLimitClock = std::make_shared<TimeLimitClock>(*m_timeLimit, [this] {
        if (!m_execution || m_cancelled)
            return;
        HVLog([&] {
            return description() + QStringLiteral(" [") + idText() + QStringLiteral("] ran past its time limit of ")
                   + QString::number(m_timeLimit->count()) + QStringLiteral(" ms: stopping it.");
        });
        m_passedTimeLimit = true;
        // A negative number makes kill() address the process group with the child's id, reaching
        // its other members too.
        const pid_t group = -pid_t(*m_execution);
        ::kill(group, SIGCONT);
        ::kill(group, SIGKILL);
    });
    m_timeLimitClock->run();
}

QString Spawnery::timeLimitText() const
{
    // Rounds up to whole seconds: 1500 ms gives 2, and 2000 ms stays 2.
    const qint64 seconds = m_timeLimit ? (m_timeLimit->count() + 999) / 1000 : 0;
    return QStringLiteral("The program %1 did not end within %2 s.")
        .arg(QFileInfo(m_executableURL.toLocalFile()).fileName())
        .arg(seconds);
}
