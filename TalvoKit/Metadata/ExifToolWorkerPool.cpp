/*
 * Hands out the slots of a first-come queue and follows each ExifTool worker from its start to its
 * deletion. enter() gives a slot at once or leaves a ticket in the shared Gate, and the destructor
 * of a Slot passes the freed place on. A worker begins in startWorker(), is held while in use,
 * then goes back to the idle list through giveBack() or is told to end by retire(). It stays in
 * m_workers until it has ended, so a worker that is still ending counts against the limit.
 */
#include "TalvoKit/Metadata/ExifToolWorkerPool.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// How long a retired worker may take to end on its own before it is stopped.
constexpr int retirementGraceMilliseconds = 5000;

} // namespace

// The queue's count of given slots and the commands waiting for one, in
// order. Admitted waiters count as active from the moment they are chosen,
// so a slot is never given twice.
struct ExifToolWorkerPool::Slot::Gate
{
    std::function<qint64()> limit;
    qint64 active = 0;
    std::deque<HV::Completion<bool>> waiting;

    // At least 1, also for a limit of 0 or below or no function at all: with 0 nobody would be
    // admitted and the queue would stand still.
    qint64 currentLimit() const { return std::max<qint64>(1, limit ? limit() : 1); }
    // Whether a command that comes now is admitted at once.
    bool hasFreeSlot() const { return waiting.empty() && active < currentLimit(); }

    // Loops because the limit may have risen since the last call: with a limit of 3, one active
    // and two waiting, both enter. The place is counted before the waiter is woken, so whatever
    // runs on waking already sees it taken.
    void admit()
    {
        while (!waiting.empty() && active < currentLimit()) {
            HV::Completion<bool> next = waiting.front();
            waiting.pop_front();
            ++active;
            next.complete(true);
        }
    }
};

// Takes over a place that is already counted in `active`; it does not count one itself.
ExifToolWorkerPool::Slot::Slot(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}

// The slot moved from keeps no gate, so its destructor gives nothing back and the place is
// returned once.
ExifToolWorkerPool::Slot::Slot(Slot&& other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}

ExifToolWorkerPool::Slot::~Slot()
{
    if (!m_gate)
        return;
    // Counted down before admit(), which would otherwise still see the queue as full and wake
    // nobody.
    --m_gate->active;
    m_gate->admit();
}

ExifToolWorkerPool::ExifToolWorkerPool(std::function<qint64()> limit, QObject* parent)
    : QObject(parent), m_gate(std::make_shared<Slot::Gate>())
{
    m_gate->limit = std::move(limit);
}

ExifToolWorkerPool::~ExifToolWorkerPool()
{
    // Commands waiting for a warmed worker end cancelled.
    for (HV::Completion<bool>& waiter : std::exchange(m_warmedWaiters, {}))
        waiter.complete(false);
}

qint64 ExifToolWorkerPool::currentLimit() const
{
    return m_gate->currentLimit();
}

bool ExifToolWorkerPool::hasFreeSlot() const
{
    return m_gate->hasFreeSlot();
}

QCoro::Task<ExifToolWorkerPool::Slot> ExifToolWorkerPool::enter()
{
    // A copy of its own keeps the gate alive while this waits, even when the pool is destroyed
    // meanwhile.
    const std::shared_ptr<Slot::Gate> gate = m_gate;
    if (gate->hasFreeSlot()) {
        ++gate->active;
        co_return Slot(gate);
    }
    HV::Completion<bool> ticket;
    gate->waiting.push_back(ticket);
    // admit() has already counted this place when it wakes the ticket, so nothing is added here,
    // unlike in the branch above.
    co_await ticket;
    co_return Slot(gate);
}

QList<qint64> ExifToolWorkerPool::idleWorkerProcessIdentifiers() const
{
    QList<qint64> identifiers;
    for (const ExifToolWorker* worker : m_idle) {
        if (const auto pid = worker->processIdentifier())
            identifiers.append(*pid);
    }
    return identifiers;
}

void ExifToolWorkerPool::stopIdleWorkers(qsizetype kept)
{
    // Commands take the idle worker at the back: the front ones go.
    while (qsizetype(m_idle.size()) > std::max<qsizetype>(kept, 0)) {
        ExifToolWorker* worker = m_idle.front();
        // Off the list before it is stopped, so that no command can take a worker that is ending.
        m_idle.erase(m_idle.begin());
        if (!worker->hasEnded())
            worker->stop();
    }
}

// Takes from the back, the worker used last, and retires those that do not fit until one does.
// Null means that none is left; a worker given out is still in m_workers.
ExifToolWorker* ExifToolWorkerPool::takeIdleWorker(const ExifToolProgram& program)
{
    while (!m_idle.empty()) {
        ExifToolWorker* worker = m_idle.back();
        m_idle.pop_back();
        if (worker->program() == program && worker->ready())
            return worker;
        // Its child ended while it waited, or it runs another program.
        retire(worker);
    }
    return nullptr;
}

void ExifToolWorkerPool::giveBack(ExifToolWorker* worker)
{
    // The worker itself is among m_workers, hence "at most" the limit: with a limit of 2 and two
    // workers it stays, but when the limit has since dropped to 1 it is retired.
    const bool fits = m_program && worker->program() == *m_program && worker->ready()
                      && qint64(m_workers.size()) <= currentLimit();
    if (fits)
        m_idle.push_back(worker);
    else
        retire(worker);
}

void ExifToolWorkerPool::retire(ExifToolWorker* worker)
{
    m_idle.erase(std::remove(m_idle.begin(), m_idle.end(), worker), m_idle.end());
    if (worker->hasEnded())
        return;
    worker->finish();
    // The worker is the timer's context, so the call is dropped when the worker is deleted before
    // the grace time is over.
    QTimer::singleShot(retirementGraceMilliseconds, worker, [worker] { worker->stop(); });
}

ExifToolWorkerPool::HeldWorker ExifToolWorkerPool::hold(ExifToolWorker* worker)
{
    m_held.insert(worker);
    // The deleter deletes nothing: it only ends the hold. The pool may be gone by then, and its
    // child workers with it, so the pool is checked first.
    return HeldWorker(worker, [self = QPointer<ExifToolWorkerPool>(this)](ExifToolWorker* heldWorker) {
        if (self)
            self->release(heldWorker);
    });
}

void ExifToolWorkerPool::release(ExifToolWorker* worker)
{
    m_held.remove(worker);
    // A worker that ended while it was held was left alone by removeEnded(), so its deletion falls
    // to this place.
    if (worker->hasEnded())
        worker->deleteLater();
}

void ExifToolWorkerPool::removeEnded(ExifToolWorker* worker)
{
    m_workers.erase(std::remove(m_workers.begin(), m_workers.end(), worker), m_workers.end());
    m_idle.erase(std::remove(m_idle.begin(), m_idle.end(), worker), m_idle.end());
    // A held worker is still used by a command; release() deletes it later. Deletion is deferred
    // because this runs within the worker's own signal.
    if (!m_held.contains(worker))
        worker->deleteLater();
}

// Loops over a copy of the idle list, as retire() erases from the list itself. With no program set
// yet, the first call simply sets one.
void ExifToolWorkerPool::useProgram(const ExifToolProgram& program)
{
    if (m_program == program)
        return;
    // What was learnt of the old program does not hold for the new one.
    for (ExifToolWorker* worker : std::vector<ExifToolWorker*>(m_idle))
        retire(worker);
    m_lessons = {};
    m_program = program;
}

ExifToolProgramLessons* ExifToolWorkerPool::lessonsOf(const ExifToolProgram& program)
{
    // A command that ended after the program was changed teaches nothing of
    // the new one.
    return m_program == program ? &m_lessons : nullptr;
}

bool ExifToolWorkerPool::isStopped(const QString& subject) const
{
    return !subject.isEmpty() && m_stoppedSubjects.contains(subject);
}

ExifToolWorker* ExifToolWorkerPool::startWorker(const ExifToolProgram& program)
{
    auto* worker = new ExifToolWorker(program, TemporaryDirectoryManager::temporaryDirectoryPath(), this);
    m_workers.push_back(worker);
    connect(worker, &ExifToolWorker::ended, this, [this, worker] { removeEnded(worker); });
    return worker;
}

qsizetype ExifToolWorkerPool::heldReservations()
{
    // Only weak references are kept, so a caller gives its reservation up by dropping it; the
    // expired ones are cleared here, when they are counted.
    m_reservations.erase(std::remove_if(m_reservations.begin(), m_reservations.end(),
                                        [](const std::weak_ptr<void>& reservation) { return reservation.expired(); }),
                         m_reservations.end());
    return qsizetype(m_reservations.size());
}


std::shared_ptr<void> ExifToolWorkerPool::markRunning(const QString& subject, Spawnery* child)
{
    if (subject.isEmpty())
        return nullptr;
    m_commandsBySubject.insert(subject, child);
    // The pointer is null, yet the deleter runs when the last copy goes. A caller must therefore
    // keep the guard for as long as the command runs, and not take null for a failure.
    return std::shared_ptr<void>(nullptr, [self = QPointer<ExifToolWorkerPool>(this), subject, child](void*) {
        if (!self)
            return;
        for (auto entry = self->m_commandsBySubject.find(subject);
             entry != self->m_commandsBySubject.end() && entry.key() == subject;) {
            // Clears entries whose child is gone as well, but leaves other children running on the
            // same subject.
            if (!entry.value() || entry.value().data() == child)
                entry = self->m_commandsBySubject.erase(entry);
            else
                ++entry;
        }
    });
}

void ExifToolWorkerPool::allowCommandsOn(const QStringList& subjects)
{
    for (const QString& subject : subjects) {
        const auto stopped = m_stoppedSubjects.find(subject);
        // Stops are counted: a subject stopped twice needs two calls here. The entry is erased at
        // zero because isStopped() only asks whether there is one.
        if (stopped != m_stoppedSubjects.end() && --stopped.value() <= 0)
            m_stoppedSubjects.erase(stopped);
    }
}

void ExifToolWorkerPool::stopCommandsOn(const QStringList& subjects)
{
    for (const QString& subject : subjects) {
        // Counted before the children are stopped, so that a command resumed by the stop finds its
        // subject refused.
        ++m_stoppedSubjects[subject];
        // values() gives a copy, so the guards of markRunning() may erase entries while this loop
        // runs.
        for (const QPointer<Spawnery>& child : m_commandsBySubject.values(subject)) {
            if (!child)
                continue;
            if (auto* worker = qobject_cast<ExifToolWorker*>(child.data())) {
                HVLog([&] {
                    return QStringLiteral("Stopping ExifTool worker [") + worker->idText()
                           + QStringLiteral("]: its command on ") + subject + QStringLiteral(" is no longer wanted.");
                });
                m_idle.erase(std::remove(m_idle.begin(), m_idle.end(), worker), m_idle.end());
                worker->stop();
            } else {
                HVLog([&] {
                    return QStringLiteral("Stopping ") + child->executableURL().fileName() + QStringLiteral(" [")
                           + child->idText() + QStringLiteral("]: its run on ") + subject
                           + QStringLiteral(" is no longer wanted.");
                });
                child->cancel();
            }
        }
    }
}

QCoro::Task<> ExifToolWorkerPool::makeRoomForWorker()
{
    // The caller holds a slot and no worker, so fewer than limit() workers
    // are held: those beyond the held ones are idle or ending, and stop.
    QList<QPointer<ExifToolWorker>> stopped;
    // Counted down here rather than read from m_workers, which a stopped worker leaves only at its
    // end. With a limit of 3 and four workers, two are stopped, which leaves room for the new one.
    qsizetype running = qsizetype(m_workers.size());
    // A copy, since a worker that ends is erased from m_workers.
    for (ExifToolWorker* worker : std::vector<ExifToolWorker*>(m_workers)) {
        if (running < currentLimit())
            break;
        if (m_held.contains(worker) || worker->hasEnded())
            continue;
        HVLog([&] { return QStringLiteral("Stopping ExifTool worker [") + worker->idText() + QStringLiteral("] to keep to the limit."); });
        m_idle.erase(std::remove(m_idle.begin(), m_idle.end(), worker), m_idle.end());
        worker->stop();
        stopped.append(worker);
        --running;
    }
    if (!stopped.isEmpty()) {
        auto ending = untilEnded(stopped, std::chrono::milliseconds(2000));
        co_await ending;
    }
}

QCoro::Task<> ExifToolWorkerPool::shutDown(std::chrono::milliseconds grace)
{
    const QPointer<ExifToolWorkerPool> self(this);
    // An idle worker has nothing to finish, nor one in its warm-up: it is
    // stopped at once rather than waited for while Perl tears itself down.
    const std::vector<ExifToolWorker*> idle = std::exchange(m_idle, {});
    // Guarded pointers, as workers may be deleted during the waits below.
    QList<QPointer<ExifToolWorker>> workers;
    for (ExifToolWorker* worker : m_workers) {
        workers.append(worker);
        if ((std::find(idle.cbegin(), idle.cend(), worker) != idle.cend() && !m_held.contains(worker))
            || m_warmingUp.contains(worker))
            worker->stop();
        else
            worker->finish();
    }
    // Two rounds: the grace time for those asked to end, then up to one second more for those that
    // had to be stopped.
    auto asked = untilEnded(workers, grace);
    co_await asked;
    if (!self)
        co_return;
    for (const QPointer<ExifToolWorker>& worker : std::as_const(workers)) {
        if (worker && !worker->hasEnded()) {
            HVLog([&] { return QStringLiteral("Stopping ExifTool worker [") + worker->idText() + QStringLiteral("]."); });
            worker->stop();
        }
    }
    auto stopped = untilEnded(workers, std::chrono::milliseconds(1000));
    co_await stopped;
}

QCoro::Task<> ExifToolWorkerPool::untilEnded(QList<QPointer<ExifToolWorker>> workers, std::chrono::milliseconds limit)
{
    const auto running = [&workers] {
        return std::any_of(workers.cbegin(), workers.cend(),
                           [](const QPointer<ExifToolWorker>& worker) { return worker && !worker->hasEnded(); });
    };
    if (!running())
        co_return;
    // Woken by each worker's end and by the limit, whichever comes first:
    // the caller goes on the moment the last child is gone.
    HV::Completion<bool> done;
    // Owns the connections and the timer: when this returns, the guard goes and takes them along,
    // so no lambda is called with a dangling reference to `running`.
    QObject guard;
    for (const QPointer<ExifToolWorker>& worker : std::as_const(workers)) {
        if (worker && !worker->hasEnded()) {
            connect(worker, &ExifToolWorker::ended, &guard, [&running, done]() mutable {
                if (!running())
                    done.complete(true);
            });
            // For a worker deleted without reporting its end: its QPointer is null by now, so
            // running() no longer counts it.
            connect(worker, &QObject::destroyed, &guard, [&running, done]() mutable {
                if (!running())
                    done.complete(false);
            });
        }
    }
    QTimer::singleShot(limit, &guard, [done]() mutable { done.complete(false); });
    co_await done;
}
