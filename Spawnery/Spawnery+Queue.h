#pragma once

#include "Spawnery/Spawnery.h"

#include <QCoroTask>

#include <coroutine>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>

// Bounds how many tasks run their children at once. A task registers before
// it launches and waits here while the queue is full; it unregisters when its
// run ends or when it is cancelled while waiting. Waiting tasks are admitted
// first come, first served, one for each task that leaves.
//
// A task counts as active from the moment it is admitted, also when its
// waiting registration has been resumed but has not yet continued, so a slot
// is never given twice; unregistering removes a task from every list, so no
// slot can leak. The queue does not own the tasks: a task leaves its queue at
// the latest when it is destroyed. Registering and unregistering cost the
// same however many tasks wait. Used on the main thread only.
class Spawnery::Queue final
{
public:
    // Refuses a limit below 1 (HVError), since such a queue admits nothing.
    explicit Queue(qint64 maximumNumberOfConcurrentTasks);
    ~Queue();
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    // The process-wide queue of limit 1.
    static std::shared_ptr<Queue> shared();

    qint64 maximumNumberOfConcurrentTasks() const { return m_maximumNumberOfConcurrentTasks; }
    // The tasks that wait for a slot.
    qsizetype waitingTaskCount() const { return qsizetype(m_waitingTasks.size()); }
    // The tasks that hold a slot.
    qsizetype activeTaskCount() const { return qsizetype(m_activeTasks.size()); }
    // Whether the task holds a slot.
    bool holdsSlot(const Spawnery* task) const { return m_activeTasks.count(const_cast<Spawnery*>(task)) > 0; }

private:
    friend class Spawnery;

    struct Ticket
    {
        std::coroutine_handle<> waiter;
        std::optional<bool> admitted;
    };
    struct TicketAwaiter
    {
        std::shared_ptr<Ticket> ticket;
        bool await_ready() const noexcept { return ticket->admitted.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { ticket->waiter = waiter; }
        bool await_resume() const noexcept { return ticket->admitted.value_or(false); }
    };
    struct QueuedTask
    {
        Spawnery* task;
        std::shared_ptr<Ticket> ticket;
    };

    // Completes when the task holds a slot; throws CancellationError when the
    // task was taken out of the queue while it waited.
    QCoro::Task<> registerTask(Spawnery* task);
    // Takes the task out wherever it stands and admits the next waiting task
    // when a slot is free. Does nothing for a task that is not registered.
    void unregisterTask(Spawnery* task);

    static void decide(const std::shared_ptr<Ticket>& ticket, bool admitted);

    std::unordered_set<Spawnery*> m_activeTasks;
    // First come, first served; found by task through the index.
    std::list<QueuedTask> m_waitingTasks;
    std::unordered_map<Spawnery*, std::list<QueuedTask>::iterator> m_waitingIndex;
    std::unordered_set<Spawnery*> m_queue;
    const qint64 m_maximumNumberOfConcurrentTasks;
};
