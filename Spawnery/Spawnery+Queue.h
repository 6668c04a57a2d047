#pragma once

#include "Spawnery/Spawnery.h"

#include <QCoroTask>

#include <coroutine>
#include <functional>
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
// same however many tasks wait (but for tasks without memory needs waiting
// behind tasks with needs that wait for memory, which are passed over one by
// one). Used on the main thread only.
//
// A task with a memory need (Spawnery::setMemoryNeed) is admitted only when
// its need fits the memory left: the memory available (the reader's, read
// anew at each admission), and while tasks with needs hold their
// reservations, also what was available when the first of them was admitted
// less all their needs. A task reserves its need from its admission until
// its child ends (or it leaves the queue). While no reservation is held a
// task whose need fits the memory available is admitted, so that needs run
// one at a time at least. A need that does not fit waits while any task of
// the queue holds a slot, with a need or without one (an FFmpeg run names
// none, yet frees its memory when it ends), and is refused
// (MemoryShortageError) only where no end of a task of the queue could
// make room: at its registration when it passes all the memory the process
// may have (the total reader's: the machine's, or its control group's
// limit), or when it does not fit while no task of the queue holds a slot,
// then or when its turn comes. Tasks with needs are admitted in their order
// among themselves; a task without one does not wait behind them for
// memory. Tasks without needs never read the memory.
class Spawnery::Queue final
{
public:
    // The bytes of memory available now, or all the process may have; none
    // when not known (then needs are not counted, or not held to it).
    using AvailableMemoryReader = std::function<std::optional<qint64>()>;

    // Thrown by a run refused for memory; the task's memoryShortage() says
    // how much it needed and how much was free.
    class MemoryShortageError final : public HVError
    {
    public:
        explicit MemoryShortageError(const MemoryShortage& shortage);
    };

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
    // The bytes the admitted tasks with memory needs reserve.
    qint64 reservedMemory() const { return m_reservedMemory; }

    // Replaces the process-wide reader of the available memory
    // (AvailableMemory::bytes() by default; none restores it) and hands back
    // the one it replaces.
    static AvailableMemoryReader setAvailableMemoryReader(AvailableMemoryReader reader);
    // Replaces the process-wide reader of all the memory the process may
    // have (AvailableMemory::totalBytes() by default; none restores it) and
    // hands back the one it replaces.
    static AvailableMemoryReader setTotalMemoryReader(AvailableMemoryReader reader);

private:
    friend class Spawnery;

    struct Ticket
    {
        std::coroutine_handle<> waiter;
        std::optional<bool> admitted;
        // Set when the task was refused for memory.
        std::optional<MemoryShortage> shortage;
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

    // Hands back the task's reservation (its child has ended) and admits
    // what then fits. Does nothing for a task that reserves nothing.
    void releaseMemory(Spawnery* task);

    static void decide(const std::shared_ptr<Ticket>& ticket, bool admitted);
    static std::optional<qint64> availableMemory();
    static std::optional<qint64> totalMemory();
    // The task's need, when it has one above nothing.
    static std::optional<qint64> needOf(const Spawnery* task);
    // The memory a need may take now, of the available memory read now.
    qint64 memoryLeft(qint64 available) const;
    void admit(Spawnery* task);
    // Admits waiting tasks while slots and memory last; refuses a task with
    // a need that does not fit while no task holds a slot.
    void admitWaiting();

    // The tasks with needs that wait, and the reservations of the admitted.
    qsizetype m_waitingNeeds = 0;
    std::unordered_map<Spawnery*, qint64> m_reservations;
    qint64 m_reservedMemory = 0;
    // The memory available when the first of the held reservations was made.
    qint64 m_memoryAtFirstReservation = 0;

    std::unordered_set<Spawnery*> m_activeTasks;
    // First come, first served; found by task through the index.
    std::list<QueuedTask> m_waitingTasks;
    std::unordered_map<Spawnery*, std::list<QueuedTask>::iterator> m_waitingIndex;
    std::unordered_set<Spawnery*> m_queue;
    const qint64 m_maximumNumberOfConcurrentTasks;
};
