#pragma once

#include "HVCore/System/ScheduledTask.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// The process-wide registry of scheduled tasks that have not ended, in the
// order in which they were scheduled. An observable model: every change of
// the list emits scheduledTasksChanged() (follow it with
// HV::Observable::observe). Made on first use of shared(), lives for the rest
// of the run. Main thread only.
class ScheduledTaskManager final : public QObject
{
    Q_OBJECT

public:
    // What the tasks read the time from. A timer counts monotonic time, which
    // stands still while the computer sleeps and ignores clock changes, so a
    // waiting task never waits longer than longestWait before it looks at the
    // wall clock again.
    struct Clock final
    {
        std::function<QDateTime()> now;
        std::chrono::milliseconds longestWait;
    };

    // The wall clock, checked at least once a minute.
    static Clock systemClock();

    static ScheduledTaskManager& shared();

    const QList<std::shared_ptr<ScheduledTask>>& scheduledTasks() const { return m_scheduledTasks; }
    // The first waiting task with the identifier.
    std::shared_ptr<ScheduledTask> scheduledTask(const ScheduledTask::TaskIdentifier& id) const;
    std::shared_ptr<ScheduledTask> scheduledTask(const QString& rawIdentifier) const;

    // Replaces the clock; tasks that wait already use it from their next check.
    void setClock(Clock clock);
    const Clock& clock() const { return m_clock; }

Q_SIGNALS:
    // Emitted after each change of scheduledTasks().
    void scheduledTasksChanged();

private:
    friend class ScheduledTask;

    ScheduledTaskManager();

    void append(const std::shared_ptr<ScheduledTask>& task);
    void removeAll(const ScheduledTask::TaskIdentifier& id);

    QList<std::shared_ptr<ScheduledTask>> m_scheduledTasks;
    Clock m_clock;
};
