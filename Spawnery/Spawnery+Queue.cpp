#include "Spawnery/Spawnery+Queue.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/AvailableMemory.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace {

Spawnery::Queue::AvailableMemoryReader& memoryReader()
{
    static Spawnery::Queue::AvailableMemoryReader reader;
    return reader;
}

Spawnery::Queue::AvailableMemoryReader& totalReader()
{
    static Spawnery::Queue::AvailableMemoryReader reader;
    return reader;
}

} // namespace

Spawnery::Queue::MemoryShortageError::MemoryShortageError(const MemoryShortage& shortage)
    : HVError((shortage.pastTotal ? QStringLiteral("The run needs about %1 of memory, more than the %2 there is in all.")
                                  : QStringLiteral("The run needs about %1 of memory; %2 are free."))
                  .arg(AvailableMemory::sizeTextsApart(shortage.needed, shortage.available).first,
                       AvailableMemory::sizeTextsApart(shortage.needed, shortage.available).second))
{
}

Spawnery::Queue::Queue(qint64 maximumNumberOfConcurrentTasks)
    : m_maximumNumberOfConcurrentTasks(maximumNumberOfConcurrentTasks)
{
    if (maximumNumberOfConcurrentTasks < 1)
        throw HVError(QStringLiteral("A task queue must admit at least one task (asked for %1).")
                          .arg(maximumNumberOfConcurrentTasks));
}

Spawnery::Queue::~Queue()
{
    // Tasks hold their queue, so none waits here any more; should one, it
    // must not stay suspended for ever.
    for (const QueuedTask& waiting : m_waitingTasks)
        decide(waiting.ticket, false);
}

std::shared_ptr<Spawnery::Queue> Spawnery::Queue::shared()
{
    static const std::shared_ptr<Queue> queue = std::make_shared<Queue>(1);
    return queue;
}

Spawnery::Queue::AvailableMemoryReader Spawnery::Queue::setAvailableMemoryReader(AvailableMemoryReader reader)
{
    return std::exchange(memoryReader(), std::move(reader));
}

std::optional<qint64> Spawnery::Queue::availableMemory()
{
    if (const AvailableMemoryReader& reader = memoryReader())
        return reader();
    return AvailableMemory::bytes();
}

Spawnery::Queue::AvailableMemoryReader Spawnery::Queue::setTotalMemoryReader(AvailableMemoryReader reader)
{
    return std::exchange(totalReader(), std::move(reader));
}

std::optional<qint64> Spawnery::Queue::totalMemory()
{
    if (const AvailableMemoryReader& reader = totalReader())
        return reader();
    return AvailableMemory::totalBytes();
}

std::optional<qint64> Spawnery::Queue::needOf(const Spawnery* task)
{
    const std::optional<qint64> need = task->memoryNeed();
    if (!need || *need <= 0)
        return std::nullopt;
    return need;
}

qint64 Spawnery::Queue::memoryLeft(qint64 available) const
{
    if (m_reservedMemory == 0)
        return available;
    // What the reserving tasks' children have taken so far is gone from
    // the reading now; what they will still take is not.
    return std::min(available, m_memoryAtFirstReservation - m_reservedMemory);
}

void Spawnery::Queue::decide(const std::shared_ptr<Ticket>& ticket, bool admitted)
{
    ticket->admitted = admitted;
    if (const std::coroutine_handle<> waiter = std::exchange(ticket->waiter, nullptr)) {
        // The registration continues as a job of its own on the main thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

void Spawnery::Queue::admit(Spawnery* task)
{
    m_activeTasks.insert(task);
    const std::optional<qint64> need = needOf(task);
    if (!need)
        return;
    if (m_reservedMemory == 0)
        m_memoryAtFirstReservation = availableMemory().value_or(0);
    m_reservations[task] = *need;
    m_reservedMemory += *need;
}

QCoro::Task<> Spawnery::Queue::registerTask(Spawnery* task)
{
    const std::optional<qint64> need = needOf(task);
    std::optional<qint64> available;
    if (need) {
        // No end of a task could make room for more than there is.
        if (const std::optional<qint64> total = totalMemory(); total && *need > *total) {
            task->m_memoryShortage = MemoryShortage{*need, *total, true};
            throw MemoryShortageError(*task->m_memoryShortage);
        }
        available = availableMemory();
        // Nor could it while nothing of this queue's runs.
        if (available && *need > *available && m_activeTasks.empty()) {
            task->m_memoryShortage = MemoryShortage{*need, *available};
            throw MemoryShortageError(*task->m_memoryShortage);
        }
    }
    m_queue.insert(task);
    const bool slotFree = qint64(m_activeTasks.size()) < m_maximumNumberOfConcurrentTasks;
    // A need waits behind the needs that wait before it.
    if (slotFree && (!need || !available || (m_waitingNeeds == 0 && *need <= memoryLeft(*available)))) {
        admit(task);
        co_return;
    }
    task->setState(State::queued);
    const QString idText = task->idText();
    auto ticket = std::make_shared<Ticket>();
    m_waitingIndex[task] = m_waitingTasks.insert(m_waitingTasks.end(), QueuedTask{task, ticket});
    if (need)
        ++m_waitingNeeds;
    // A named awaiter: g++ 12 destroys a temporary awaiter twice, which
    // would release the ticket one time too many.
    TicketAwaiter awaiter{ticket};
    const bool admitted = co_await awaiter;
    if (ticket->shortage) {
        HVLog([&] { return QStringLiteral("Task ") + idText + QStringLiteral(" did not fit in the memory available."); });
        throw MemoryShortageError(*ticket->shortage);
    }
    if (!admitted) {
        HVLog([&] { return QStringLiteral("Task ") + idText + QStringLiteral(" got cancelled before it was started."); });
        throw CancellationError();
    }
    // admitWaiting() already counted the task as active when it admitted it.
}

void Spawnery::Queue::admitWaiting()
{
    std::optional<std::optional<qint64>> available;
    bool needsBlocked = false;
    for (auto waiting = m_waitingTasks.begin();
         waiting != m_waitingTasks.end() && qint64(m_activeTasks.size()) < m_maximumNumberOfConcurrentTasks;) {
        const QueuedTask next = *waiting;
        const std::optional<qint64> need = needOf(next.task);
        if (need) {
            if (needsBlocked) {
                // Only tasks without needs could be admitted past it.
                if (qsizetype(m_waitingTasks.size()) == m_waitingNeeds)
                    break;
                ++waiting;
                continue;
            }
            if (!available)
                available = availableMemory();
            if (*available && *need > memoryLeft(**available)) {
                if (!m_activeTasks.empty()) {
                    // It waits for a running task to end, with a reservation
                    // or without; later needs wait behind it.
                    needsBlocked = true;
                    if (qsizetype(m_waitingTasks.size()) == m_waitingNeeds)
                        break;
                    ++waiting;
                    continue;
                }
                // Nothing of this queue's runs and still no room: no end of
                // a task of it would make any.
                waiting = m_waitingTasks.erase(waiting);
                m_waitingIndex.erase(next.task);
                m_queue.erase(next.task);
                --m_waitingNeeds;
                next.task->m_memoryShortage = MemoryShortage{*need, **available};
                next.ticket->shortage = next.task->m_memoryShortage;
                decide(next.ticket, false);
                continue;
            }
            --m_waitingNeeds;
        }
        waiting = m_waitingTasks.erase(waiting);
        m_waitingIndex.erase(next.task);
        admit(next.task);
        decide(next.ticket, true);
    }
}

void Spawnery::Queue::releaseMemory(Spawnery* task)
{
    const auto reservation = m_reservations.find(task);
    if (reservation == m_reservations.end())
        return;
    m_reservedMemory -= reservation->second;
    m_reservations.erase(reservation);
    admitWaiting();
}

void Spawnery::Queue::unregisterTask(Spawnery* task)
{
    if (m_queue.erase(task) == 0)
        return;

    if (const auto waiting = m_waitingIndex.find(task); waiting != m_waitingIndex.end()) {
        const auto ticket = waiting->second->ticket;
        m_waitingTasks.erase(waiting->second);
        m_waitingIndex.erase(waiting);
        if (needOf(task))
            --m_waitingNeeds;
        decide(ticket, false);
    } else {
        m_activeTasks.erase(task);
        if (const auto reservation = m_reservations.find(task); reservation != m_reservations.end()) {
            m_reservedMemory -= reservation->second;
            m_reservations.erase(reservation);
        }
    }
    admitWaiting();
}
