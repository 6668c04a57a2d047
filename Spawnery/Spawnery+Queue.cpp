#include "Spawnery/Spawnery+Queue.h"

#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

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
    m_queue.push_back(task);
    if (qint64(m_activeTasks.size()) < m_maximumNumberOfConcurrentTasks) {
        m_activeTasks.push_back(task);
        co_return;
    }
    task->setState(State::queued);
    const QString idText = task->idText();
    auto ticket = std::make_shared<Ticket>();
    m_waitingTasks.push_back({task, ticket});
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
    const auto registered = std::find(m_queue.begin(), m_queue.end(), task);
    if (registered == m_queue.end())
        return;
    m_queue.erase(registered);

    const auto waiting = std::find_if(m_waitingTasks.begin(), m_waitingTasks.end(),
                                      [task](const QueuedTask& entry) { return entry.task == task; });
    if (waiting != m_waitingTasks.end()) {
        const auto ticket = waiting->ticket;
        m_waitingTasks.erase(waiting);
        decide(ticket, false);
    } else {
        const auto active = std::find(m_activeTasks.begin(), m_activeTasks.end(), task);
        if (active != m_activeTasks.end())
            m_activeTasks.erase(active);
    }

    if (qint64(m_activeTasks.size()) < m_maximumNumberOfConcurrentTasks && !m_waitingTasks.empty()) {
        const QueuedTask next = m_waitingTasks.front();
        m_waitingTasks.erase(m_waitingTasks.begin());
        m_activeTasks.push_back(next.task);
        decide(next.ticket, true);
    }
}
