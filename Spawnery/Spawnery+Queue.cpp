#include "Spawnery/Spawnery+Queue.h"

#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QMetaObject>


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

void Spawnery::Queue::decide(const std::shared_ptr<Ticket>& ticket, bool admitted)
{
    ticket->admitted = admitted;
    if (const std::coroutine_handle<> waiter = std::exchange(ticket->waiter, nullptr)) {
        // The registration continues as a job of its own on the main thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

QCoro::Task<> Spawnery::Queue::registerTask(Spawnery* task)
{
    m_queue.insert(task);
    if (qint64(m_activeTasks.size()) < m_maximumNumberOfConcurrentTasks) {
        m_activeTasks.insert(task);
        co_return;
    }
    task->setState(State::queued);
    const QString idText = task->idText();
    auto ticket = std::make_shared<Ticket>();
    m_waitingIndex[task] = m_waitingTasks.insert(m_waitingTasks.end(), QueuedTask{task, ticket});
    // A named awaiter: g++ 12 destroys a temporary awaiter twice, which
    // would release the ticket one time too many.
    TicketAwaiter awaiter{ticket};
    const bool admitted = co_await awaiter;
    if (!admitted) {
        HVLog([&] { return QStringLiteral("Task ") + idText + QStringLiteral(" got cancelled before it was started."); });
        throw CancellationError();
    }
    // unregisterTask() already counted the task as active when it admitted it.
}

void Spawnery::Queue::unregisterTask(Spawnery* task)
{
    if (m_queue.erase(task) == 0)
        return;

    if (const auto waiting = m_waitingIndex.find(task); waiting != m_waitingIndex.end()) {
        const auto ticket = waiting->second->ticket;
        m_waitingTasks.erase(waiting->second);
        m_waitingIndex.erase(waiting);
        decide(ticket, false);
    } else {
        m_activeTasks.erase(task);
    }

    if (qint64(m_activeTasks.size()) < m_maximumNumberOfConcurrentTasks && !m_waitingTasks.empty()) {
        const QueuedTask next = m_waitingTasks.front();
        m_waitingTasks.pop_front();
        m_waitingIndex.erase(next.task);
        m_activeTasks.insert(next.task);
        decide(next.ticket, true);
    }
}
