#include "TalvoKit/Metadata/ExifToolWorkerPool.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/HandedLinks.h"

#include <QPointer>

#include <algorithm>

QCoro::Task<Spawnery::TaskResult> ExifToolWorkerPool::run(ExifToolProgram program, QStringList arguments,
                                                          std::chrono::milliseconds timeout, QString subject)
{
    const QPointer<ExifToolWorkerPool> self(this);
    if (isStopped(subject))
        throw Spawnery::CancellationError();
    auto entering = enter();
    const Slot slot = co_await entering;
    if (!self || isStopped(subject))
        throw Spawnery::CancellationError();
    useProgram(program);

    // A program that cannot open this process's links (it runs where this
    // process cannot be seen, in a PID namespace of its own) runs once for
    // each command that names one, handed the files they lead to. That is
    // learnt from commands naming a link that failed with errors that name
    // no cause (a chosen program's are not collected) or a missing file, and
    // succeeded when run so: two in a row, with no command between that
    // opened a link (ExifToolProgramLessons).
    const HandedLinks::HandedArguments handed = HandedLinks::handedArguments(arguments);
    if (!handed.descriptors.isEmpty() && m_lessons.handsLinkedFiles()) {
        auto once = runOnce(std::move(program), handed.arguments, timeout, subject, handed.descriptors);
        co_return co_await once;
    }
    auto running = runInSlot(program, arguments, timeout, subject);
    const Spawnery::TaskResult result = co_await running;
    if (!self || handed.descriptors.isEmpty())
        co_return result;
    ExifToolProgramLessons* lessons = lessonsOf(program);
    if (result.terminationStatus == 0) {
        if (lessons)
            lessons->noteLinksOpened();
        co_return result;
    }
    if (!lessons || !lessons->triesHanding() || !mayNotReachLinks(result))
        co_return result;
    auto once = runOnce(program, handed.arguments, timeout, subject, handed.descriptors);
    const Spawnery::TaskResult handedResult = co_await once;
    // Failed both ways: the file's failure, which says nothing of the
    // program.
    if (!self || handedResult.terminationStatus != 0)
        co_return result;
    if (ExifToolProgramLessons* learning = lessonsOf(program)) {
        learning->noteLinksOnlyHanded();
        if (learning->handsLinkedFiles()) {
            HVLog([&] {
                return QStringLiteral("ExifTool (") + program.url.toLocalFile()
                       + QStringLiteral(") cannot open this process's links: it runs once a command from now on, "
                                        "handed the files.");
            });
        }
    }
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
    useProgram(program);
    const bool travels = std::all_of(arguments.cbegin(), arguments.cend(), &ExifToolWorker::travelsOnOneLine);
    if (!travels || m_lessons.runsOnce()) {
        auto once = runOnce(std::move(program), std::move(arguments), timeout, subject);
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
        // One worker that ended before it answered is not yet a program
        // that does not stay open: this command runs once, and the next
        // tries a worker again.
        if (ExifToolProgramLessons* lessons = lessonsOf(program)) {
            lessons->noteLaunch(staysOpen);
            if (lessons->runsOnce()) {
                HVLog([&] {
                    return QStringLiteral("ExifTool (") + program.url.toLocalFile()
                           + QStringLiteral(") does not stay open: it runs once a command from now on.");
                });
            }
        }
        if (!staysOpen) {
            auto once = runOnce(std::move(program), std::move(arguments), timeout, subject);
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

QCoro::Task<Spawnery::TaskResult> ExifToolWorkerPool::runOnce(ExifToolProgram program, QStringList arguments,
                                                              std::chrono::milliseconds timeout, QString subject,
                                                              QList<int> handedDescriptors)
{
    // The slot of the caller bounds it: it waits on no queue of the runner.
    Spawnery task(program.url, arguments, program.collectedOutputs, std::nullopt);
    task.setQueue(nullptr);
    task.setHandedDescriptors(std::move(handedDescriptors));
    // Past the time a worker has for the command, the same words.
    auto running = runChild(task, timeout, subject, ExifToolWorker::unansweredError(timeout));
    const Spawnery::TaskResult result = co_await running;
    co_return result;
}

QCoro::Task<Spawnery::TaskResult> ExifToolWorkerPool::runChild(Spawnery& child, std::chrono::milliseconds timeout,
                                                               QString subject, Spawnery::RunError overtime,
                                                               Spawnery::OutputFormattingOptions formatting)
{
    if (isStopped(subject))
        throw Spawnery::CancellationError();
    const std::shared_ptr<void> marked = markRunning(subject, &child);
    // Past its time the runner stops the child's whole process group at
    // once, and the run fails with the caller's words.
    child.setTimeLimit(timeout);
    try {
        auto running = child.run(formatting);
        const Spawnery::TaskResult result = co_await running;
        co_return result;
    } catch (const Spawnery::RunError&) {
        if (!child.passedTimeLimit())
            throw;
    }
    throw overtime;
}
