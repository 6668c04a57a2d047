// A program the runner's tests start as a child: it cancels many runs of a
// program that ends at once, each at another moment around its launch, and
// counts the termination signals that reach this process meanwhile. Started
// through the runner, it has a process group of its own, so that a signal
// sent by mistake to "the caller's group" ends this program alone.
//
//     SpawneryLaunchCanceller RUNS
//
// Prints one line "runs R cancelled C ended-first E stray-signals S" and
// exits 0 when every run came to its end.

#include "Spawnery/Spawnery.h"

#include "HVCore/System/ProcessStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTask>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t s_signals = 0;

void countSignal(int)
{
    s_signals = s_signals + 1;
}

// A child of this process that has not exited yet.
bool hasLiveChild()
{
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const auto status = ProcessStatus::of(pid);
        if (status && status->parent == ::getpid() && status->isRunning())
            return true;
    }
    return false;
}

// Lets the main thread's work run until the launched child has exited and
// its end has been taken in, at most two seconds.
void letTheChildEnd()
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (hasLiveChild() && elapsed.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ::usleep(500);
    }
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Cancels the task on the event loop's turn after the given number of
// turns.
void cancelAfterTurns(Spawnery* task, int turns)
{
    QTimer::singleShot(0, task, [task, turns] {
        if (turns == 0)
            task->cancel();
        else
            cancelAfterTurns(task, turns - 1);
    });
}

struct Counts
{
    int cancelled = 0;
    int endedFirst = 0;
    int unfinished = 0;
};

// One run, cancelled by its index's moment: after 0 to 7 turns of the event
// loop, or at the launch itself, at once or once the child has already
// ended.
QCoro::Task<> cancelOne(int index, Counts* counts)
{
    const int moment = index % 10;
    bool cancelledAtLaunch = false;
    // Each task lives in zeroed memory, as the first ones of a process do
    // (fresh pages of the heap): what the task has not set reads as 0.
    static_assert(alignof(Spawnery) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    const std::unique_ptr<std::byte[]> storage = std::make_unique<std::byte[]>(sizeof(Spawnery));
    const auto destroy = [](Spawnery* task) { task->~Spawnery(); };
    const std::unique_ptr<Spawnery, decltype(destroy)> task(
        new (storage.get()) Spawnery(QUrl::fromLocalFile(QStringLiteral("/bin/true")), QStringList{},
                                     Spawnery::OutputSet::all, std::nullopt),
        destroy);
    task->setQueue(nullptr);
    task->setSuppressLogging(true);
    Spawnery* const running = task.get();
    if (moment >= 8) {
        QObject::connect(running, &Spawnery::launchDateChanged, running, [running, moment, &cancelledAtLaunch] {
            if (moment == 9)
                letTheChildEnd();
            cancelledAtLaunch = true;
            running->cancel();
        });
    } else {
        cancelAfterTurns(running, moment);
    }
    bool wasCancelled = false;
    try {
        co_await running->run(Spawnery::OutputFormattingOptions{});
    } catch (const Spawnery::CancellationError&) {
        wasCancelled = true;
    } catch (...) {
        ++counts->unfinished;
    }
    if (wasCancelled)
        ++counts->cancelled;
    if (cancelledAtLaunch && moment == 9 && !running->processIdentifier())
        ++counts->endedFirst;
}

QCoro::Task<> cancelAll(int runs, Counts* counts)
{
    for (int index = 0; index < runs; ++index)
        co_await cancelOne(index, counts);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    struct sigaction counting = {};
    counting.sa_handler = countSignal;
    sigemptyset(&counting.sa_mask);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &counting, nullptr);
    const int runs = QCoreApplication::arguments().value(1).toInt();
    Counts counts;
    bool done = false;
    auto all = [&]() -> QCoro::Task<> {
        co_await cancelAll(runs, &counts);
        done = true;
        QCoreApplication::quit();
    };
    QTimer::singleShot(0, [&] { QCoro::Task<> running = all(); Q_UNUSED(running); });
    QCoreApplication::exec();
    std::printf("runs %d cancelled %d ended-first %d stray-signals %d\n", runs, counts.cancelled, counts.endedFirst,
                int(s_signals));
    std::fflush(stdout);
    return done && counts.unfinished == 0 ? 0 : 1;
}
