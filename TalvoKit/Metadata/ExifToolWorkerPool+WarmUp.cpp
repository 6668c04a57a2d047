#include "TalvoKit/Metadata/ExifToolWorkerPool.h"

#include "HVCore/Logging/HVLog.h"

#include <QPointer>

#include <algorithm>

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
    if (isStopped(subject))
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
    if (m_lessons.runsOnce())
        return reservation;
    const qint64 wanted = std::min<qint64>(currentLimit(), heldReservations());
    if (travel(warmUpArguments) && hasFreeSlot() && qint64(m_workers.size()) < wanted) {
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
    if (!self || isStopped(subject))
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
        if (ExifToolProgramLessons* lessons = lessonsOf(program))
            lessons->noteLaunch(staysOpen);
        if (!staysOpen)
            co_return;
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
