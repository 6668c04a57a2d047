#include "TalvoKit/Metadata/ExifToolWorkerPool.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/HandedLinks.h"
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

    qint64 currentLimit() const { return std::max<qint64>(1, limit ? limit() : 1); }
    // Whether a command that comes now is admitted at once.
    bool hasFreeSlot() const { return waiting.empty() && active < currentLimit(); }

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

ExifToolWorkerPool::Slot::Slot(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}

ExifToolWorkerPool::Slot::Slot(Slot&& other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}

ExifToolWorkerPool::Slot::~Slot()
{
    if (!m_gate)
        return;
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

QCoro::Task<ExifToolWorkerPool::Slot> ExifToolWorkerPool::enter()
{
    const std::shared_ptr<Slot::Gate> gate = m_gate;
    if (gate->hasFreeSlot()) {
        ++gate->active;
        co_return Slot(gate);
    }
    HV::Completion<bool> ticket;
    gate->waiting.push_back(ticket);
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
        m_idle.erase(m_idle.begin());
        if (!worker->hasEnded())
            worker->stop();
    }
}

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
    QTimer::singleShot(retirementGraceMilliseconds, worker, [worker] { worker->stop(); });
}

ExifToolWorkerPool::HeldWorker ExifToolWorkerPool::hold(ExifToolWorker* worker)
{
    m_held.insert(worker);
    return HeldWorker(worker, [self = QPointer<ExifToolWorkerPool>(this)](ExifToolWorker* heldWorker) {
        if (self)
            self->release(heldWorker);
    });
}

void ExifToolWorkerPool::release(ExifToolWorker* worker)
{
    m_held.remove(worker);
    if (worker->hasEnded())
        worker->deleteLater();
}

void ExifToolWorkerPool::removeEnded(ExifToolWorker* worker)
{
    m_workers.erase(std::remove(m_workers.begin(), m_workers.end(), worker), m_workers.end());
    m_idle.erase(std::remove(m_idle.begin(), m_idle.end(), worker), m_idle.end());
    if (!m_held.contains(worker))
        worker->deleteLater();
}

void ExifToolWorkerPool::useProgram(const ExifToolProgram& program)
{
    if (m_program == program)
        return;
    // What was learnt of the old program does not hold for the new one.
    for (ExifToolWorker* worker : std::vector<ExifToolWorker*>(m_idle))
        retire(worker);
    m_programsThatDoNotStayOpen.clear();
    m_program = program;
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
    m_reservations.erase(std::remove_if(m_reservations.begin(), m_reservations.end(),
                                        [](const std::weak_ptr<void>& reservation) { return reservation.expired(); }),
                         m_reservations.end());
    return qsizetype(m_reservations.size());
}

class ExifToolWorkerPool::AnswerOnce final
{
public:
    explicit AnswerOnce(AheadAnswer answered) : m_answered(std::move(answered)) {}
    AnswerOnce(const AnswerOnce&) = delete;
    AnswerOnce& operator=(const AnswerOnce&) = delete;
    ~AnswerOnce() { give(std::nullopt); }

    void give(std::optional<Spawnery::TaskResult> answer)
    {
        if (AheadAnswer answered = std::exchange(m_answered, nullptr))
            answered(std::move(answer));
    }

private:
    AheadAnswer m_answered;
};

ExifToolWorkerPool::Reservation ExifToolWorkerPool::prepare(ExifToolProgram program, QStringList warmUpArguments,
                                                            std::chrono::milliseconds timeout, QStringList ahead,
                                                            AheadAnswer answered, QString subject)
{
    Reservation reservation = std::make_shared<int>(0);
    if (!subject.isEmpty() && m_stoppedSubjects.contains(subject))
        return reservation;
    m_reservations.push_back(reservation);
    auto answer = std::make_shared<AnswerOnce>(std::move(answered));
    const auto travel = [](const QStringList& arguments) {
        return std::all_of(arguments.cbegin(), arguments.cend(), &ExifToolWorker::travelsOnOneLine);
    };
    if (!ahead.isEmpty() && !travel(ahead))
        ahead.clear();
    // A new program (the setting changed) retires the idle workers of the
    // old one here already: the copy to come runs the new one.
    useProgram(program);
    if (m_programsThatDoNotStayOpen.contains(program.url.toLocalFile()))
        return reservation;
    const qint64 wanted = std::min<qint64>(currentLimit(), heldReservations());
    if (travel(warmUpArguments) && m_gate->hasFreeSlot() && qint64(m_workers.size()) < wanted) {
        warm(std::move(program), std::move(warmUpArguments), timeout, std::move(ahead), std::move(answer), subject);
        return reservation;
    }
    // Enough workers: a command ahead waits its turn like any other.
    if (!ahead.isEmpty())
        runAhead(std::move(program), std::move(ahead), timeout, std::move(answer), std::move(subject));
    return reservation;
}

QCoro::Task<> ExifToolWorkerPool::runAhead(ExifToolProgram program, QStringList arguments,
                                           std::chrono::milliseconds timeout, std::shared_ptr<AnswerOnce> answered,
                                           QString subject)
{
    try {
        auto running = run(std::move(program), std::move(arguments), timeout, std::move(subject));
        answered->give(co_await running);
    } catch (const std::exception& error) {
        HVLog(QStringLiteral("An ExifTool command run ahead failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<> ExifToolWorkerPool::warm(ExifToolProgram program, QStringList arguments,
                                       std::chrono::milliseconds timeout, QStringList ahead,
                                       std::shared_ptr<AnswerOnce> answered, QString subject)
{
    const QPointer<ExifToolWorkerPool> self(this);
    // The warm-up holds a slot, so that workers and commands together stay
    // within the limit; a command that comes meanwhile waits for it and then
    // takes the warmed worker.
    auto entering = enter();
    const Slot slot = co_await entering;
    if (!self || (!subject.isEmpty() && m_stoppedSubjects.contains(subject)))
        co_return;
    useProgram(program);
    // Workers still ending count: a warm-up never takes the pool past its
    // limit (the commands that come later start what they need).
    if (qint64(m_workers.size()) >= currentLimit())
        co_return;
    ExifToolWorker* worker = startWorker(program);
    HVLog([&] { return QStringLiteral("Warming up ExifTool worker [") + worker->idText() + QStringLiteral("]."); });
    // However the warm-up ends, a command waiting for its worker hears of it,
    // once the worker is back and no longer held (the guard goes last).
    ++m_warming;
    const std::shared_ptr<void> ending(nullptr, [self](void*) {
        if (!self)
            return;
        --self->m_warming;
        // One worker is back (or gone): one command that waits for a warmed
        // worker looks again, resumed from the event loop.
        if (!self->m_warmedWaiters.empty()) {
            HV::Completion<bool> next = self->m_warmedWaiters.front();
            self->m_warmedWaiters.pop_front();
            next.complete(true);
        }
        QMetaObject::invokeMethod(self.data(), [self] {
            if (self)
                Q_EMIT self->warmingEnded();
        }, Qt::QueuedConnection);
    });
    const HeldWorker held = hold(worker);
    const std::shared_ptr<void> marked = markRunning(subject, worker);
    try {
        auto launching = worker->launch(timeout);
        const bool staysOpen = co_await launching;
        if (!self)
            co_return;
        if (!staysOpen) {
            m_programsThatDoNotStayOpen.insert(program.url.toLocalFile());
            co_return;
        }
        if (!ahead.isEmpty()) {
            auto performingAhead = worker->perform(std::move(ahead), timeout);
            answered->give(co_await performingAhead);
            if (!self)
                co_return;
        }
        m_warmingUp.insert(worker);
        const std::shared_ptr<void> warmedUp(nullptr, [self, worker](void*) {
            if (self)
                self->m_warmingUp.remove(worker);
        });
        auto performing = worker->perform(std::move(arguments), timeout);
        co_await performing;
    } catch (const std::exception& error) {
        // A worker that failed has ended; the next command starts a new one.
        HVLog(QStringLiteral("Warming up an ExifTool worker failed: ") + QString::fromUtf8(error.what()));
        if (self && worker->didNotAnswer()) {
            ++m_unansweredWarmUps;
            m_lastUnansweredWarmUp = std::current_exception();
        }
        co_return;
    }
    if (self)
        giveBack(worker);
}

std::shared_ptr<void> ExifToolWorkerPool::markRunning(const QString& subject, Spawnery* child)
{
    if (subject.isEmpty())
        return nullptr;
    m_commandsBySubject.insert(subject, child);
    return std::shared_ptr<void>(nullptr, [self = QPointer<ExifToolWorkerPool>(this), subject, child](void*) {
        if (!self)
            return;
        for (auto entry = self->m_commandsBySubject.find(subject);
             entry != self->m_commandsBySubject.end() && entry.key() == subject;) {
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
        if (stopped != m_stoppedSubjects.end() && --stopped.value() <= 0)
            m_stoppedSubjects.erase(stopped);
    }
}

void ExifToolWorkerPool::stopCommandsOn(const QStringList& subjects)
{
    for (const QString& subject : subjects) {
        ++m_stoppedSubjects[subject];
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
    qsizetype running = qsizetype(m_workers.size());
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

QCoro::Task<Spawnery::TaskResult> ExifToolWorkerPool::runOnce(ExifToolProgram program, QStringList arguments,
                                                              QString subject, QList<int> handedDescriptors)
{
    // The slot of the caller bounds it: it waits on no queue of the runner.
    auto task = std::make_unique<Spawnery>(program.url, arguments, program.collectedOutputs, std::nullopt);
    task->setQueue(nullptr);
    task->setHandedDescriptors(std::move(handedDescriptors));
    const std::shared_ptr<void> marked = markRunning(subject, task.get());
    auto running = task->run(Spawnery::OutputFormattingOptions{});
    const Spawnery::TaskResult result = co_await running;
    co_return result;
}

QCoro::Task<Spawnery::TaskResult> ExifToolWorkerPool::run(ExifToolProgram program, QStringList arguments,
                                                          std::chrono::milliseconds timeout, QString subject)
{
    const QPointer<ExifToolWorkerPool> self(this);
    const auto refused = [&] { return !subject.isEmpty() && m_stoppedSubjects.contains(subject); };
    if (refused())
        throw Spawnery::CancellationError();
    auto entering = enter();
    const Slot slot = co_await entering;
    if (!self || refused())
        throw Spawnery::CancellationError();

    // A program that cannot open this process's links (it runs where this
    // process cannot be seen, in a PID namespace of its own) runs once for
    // each command that names one, handed the files they lead to. That is
    // learnt once for each program: from the first failed command naming a
    // link, whose errors name no cause (a chosen program's are not
    // collected) or a missing file, and which succeeds when run so.
    const QString programPath = program.url.toLocalFile();
    const HandedLinks::HandedArguments handed = HandedLinks::handedArguments(arguments);
    if (!handed.descriptors.isEmpty() && m_programsThatCannotReachLinks.contains(programPath)) {
        useProgram(program);
        auto once = runOnce(std::move(program), handed.arguments, subject, handed.descriptors);
        co_return co_await once;
    }
    auto running = runInSlot(program, arguments, timeout, subject);
    const Spawnery::TaskResult result = co_await running;
    if (!self || handed.descriptors.isEmpty() || m_programsThatReachLinks.contains(programPath)
        || !mayNotReachLinks(result))
        co_return result;
    auto once = runOnce(std::move(program), handed.arguments, subject, handed.descriptors);
    const Spawnery::TaskResult handedResult = co_await once;
    if (!self)
        co_return result;
    if (handedResult.terminationStatus != 0) {
        m_programsThatReachLinks.insert(programPath);
        co_return result;
    }
    HVLog([&] {
        return QStringLiteral("ExifTool (") + programPath
               + QStringLiteral(") cannot open this process's links: it runs once a command from now on, handed the "
                                "files.");
    });
    m_programsThatCannotReachLinks.insert(programPath);
    co_return handedResult;
}

bool ExifToolWorkerPool::mayNotReachLinks(const Spawnery::TaskResult& result)
{
    if (result.terminationStatus == 0)
        return false;
    // ExifTool's words for a file it cannot find: "Error: File not found -
    // PATH", "File 'PATH' does not exist for -tagsFromFile option". Any
    // other error tells another cause.
    const QStringList lines = result.output.split(QLatin1Char('\n'));
    return std::none_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.contains(QLatin1String("Error")) && !line.contains(QLatin1String("not found"))
               && !line.contains(QLatin1String("does not exist"));
    });
}

QCoro::Task<Spawnery::TaskResult> ExifToolWorkerPool::runInSlot(ExifToolProgram program, QStringList arguments,
                                                                std::chrono::milliseconds timeout, QString subject)
{
    const QPointer<ExifToolWorkerPool> self(this);
    const QString programPath = program.url.toLocalFile();
    useProgram(program);
    const bool travels = std::all_of(arguments.cbegin(), arguments.cend(), &ExifToolWorker::travelsOnOneLine);
    if (!travels || m_programsThatDoNotStayOpen.contains(programPath)) {
        auto once = runOnce(std::move(program), std::move(arguments), subject);
        const Spawnery::TaskResult result = co_await once;
        co_return result;
    }

    ExifToolWorker* worker = takeIdleWorker(program);
    // A worker in its warm-up has ExifTool loaded, or nearly: waiting for it
    // beats starting one cold (half a second and more for a first write).
    // A warm-up that ran out of time ends the wait with its error: the
    // program is given its time once, not once more for a cold worker.
    const quint64 unansweredBefore = m_unansweredWarmUps;
    bool waited = false;
    while (!worker && m_warming > m_awaitingWarmed) {
        waited = true;
        ++m_awaitingWarmed;
        HV::Completion<bool> warmed;
        m_warmedWaiters.push_back(warmed);
        const bool poolLives = co_await warmed;
        if (!poolLives || !self)
            throw Spawnery::CancellationError();
        --m_awaitingWarmed;
        worker = takeIdleWorker(program);
    }
    if (!worker && waited && m_unansweredWarmUps != unansweredBefore && m_lastUnansweredWarmUp)
        std::rethrow_exception(m_lastUnansweredWarmUp);
    const bool fresh = !worker;
    if (fresh) {
        auto makingRoom = makeRoomForWorker();
        co_await makingRoom;
        if (!self)
            throw Spawnery::CancellationError();
        worker = startWorker(program);
    }
    // The worker lives while this command holds it, whatever happens.
    const HeldWorker held = hold(worker);
    const std::shared_ptr<void> marked = markRunning(subject, worker);

    if (fresh) {
        auto launching = worker->launch(timeout);
        const bool staysOpen = co_await launching;
        if (!self)
            throw Spawnery::CancellationError();
        if (!staysOpen) {
            m_programsThatDoNotStayOpen.insert(programPath);
            auto once = runOnce(std::move(program), std::move(arguments), subject);
            const Spawnery::TaskResult result = co_await once;
            co_return result;
        }
    }
    auto performing = worker->perform(std::move(arguments), timeout);
    const Spawnery::TaskResult result = co_await performing;
    if (self)
        giveBack(worker);
    co_return result;
}

QCoro::Task<> ExifToolWorkerPool::shutDown(std::chrono::milliseconds grace)
{
    const QPointer<ExifToolWorkerPool> self(this);
    // An idle worker has nothing to finish, nor one in its warm-up: it is
    // stopped at once rather than waited for while Perl tears itself down.
    const std::vector<ExifToolWorker*> idle = std::exchange(m_idle, {});
    QList<QPointer<ExifToolWorker>> workers;
    for (ExifToolWorker* worker : m_workers) {
        workers.append(worker);
        if ((std::find(idle.cbegin(), idle.cend(), worker) != idle.cend() && !m_held.contains(worker))
            || m_warmingUp.contains(worker))
            worker->stop();
        else
            worker->finish();
    }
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
    QObject guard;
    for (const QPointer<ExifToolWorker>& worker : std::as_const(workers)) {
        if (worker && !worker->hasEnded()) {
            connect(worker, &ExifToolWorker::ended, &guard, [&running, done]() mutable {
                if (!running())
                    done.complete(true);
            });
            connect(worker, &QObject::destroyed, &guard, [&running, done]() mutable {
                if (!running())
                    done.complete(false);
            });
        }
    }
    QTimer::singleShot(limit, &guard, [done]() mutable { done.complete(false); });
    co_await done;
}
