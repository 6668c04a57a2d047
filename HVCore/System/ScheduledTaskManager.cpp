/*
 * Holds the waiting tasks and the clock they read. ScheduledTask alone changes the list, through
 * append() in schedule() and removeAll() in cancel(), and both emit the signal only after the list
 * has changed.
 */
#include "HVCore/System/ScheduledTaskManager.h"

#include <algorithm>

ScheduledTaskManager::Clock ScheduledTaskManager::systemClock()
{
    return Clock{[] { return QDateTime::currentDateTimeUtc(); }, std::chrono::minutes(1)};
}

ScheduledTaskManager& ScheduledTaskManager::shared()
{
    // Never destroyed: waiting tasks hold timers, which must not outlive the
    // application object at the end of the process.
    static ScheduledTaskManager* const instance = new ScheduledTaskManager;
    return *instance;
}

ScheduledTaskManager::ScheduledTaskManager() : m_clock(systemClock()) {}

std::shared_ptr<ScheduledTask> ScheduledTaskManager::scheduledTask(const ScheduledTask::TaskIdentifier& id) const
{
    const auto found = std::find_if(m_scheduledTasks.cbegin(), m_scheduledTasks.cend(),
                                    [&](const std::shared_ptr<ScheduledTask>& task) { return task->id() == id; });
    return found == m_scheduledTasks.cend() ? nullptr : *found;
}

std::shared_ptr<ScheduledTask> ScheduledTaskManager::scheduledTask(const QString& rawIdentifier) const
{
    return scheduledTask(ScheduledTask::TaskIdentifier(rawIdentifier));
}

void ScheduledTaskManager::setClock(Clock clock)
{
    // Running timers are left alone: a waiting task first finishes its current wait, which the old
    // longestWait limits.
    m_clock = std::move(clock);
}

void ScheduledTaskManager::append(const std::shared_ptr<ScheduledTask>& task)
{
    // No duplicate check here: schedule() has made it.
    m_scheduledTasks.append(task);
    Q_EMIT scheduledTasksChanged();
}

void ScheduledTaskManager::removeAll(const ScheduledTask::TaskIdentifier& id)
{
    // cancel() passes the identifier of a task that this may remove, and holds that task so that
    // the reference stays valid meanwhile.
    const qsizetype removed = m_scheduledTasks.removeIf(
        [&](const std::shared_ptr<ScheduledTask>& task) { return task->id() == id; });
    if (removed > 0)
        Q_EMIT scheduledTasksChanged();
}
