/*
 * Checks on which thread, and at what moment, work handed to the main thread runs, how its value
 * or exception comes back, and how a delay becomes a deadline. Queued work needs the main event
 * loop, so the tests control when that loop turns: a helper keeps it turning while a worker waits,
 * and other tests hold it still to show that nothing has run yet.
 */
#include "HVCore/Concurrency/BlockThreading.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using HV::DispatchQueue::Synchronisity;

namespace {

QThread* mainThread()
{
    return QCoreApplication::instance()->thread();
}

// Runs work on a background thread while the main thread keeps its event
// loop turning, so that the work may wait on the main thread.
template<typename Work>
void runInBackgroundWhileTurning(Work work)
{
    // Atomic, since the worker sets it while the main thread polls it.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    // Joining straight away would deadlock: the worker may be waiting for work that needs this
    // loop.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
}

} // namespace

TEST(BlockThreading, FormsCalledOnTheMainThread)
{
    struct Case
    {
        Synchronisity synchronisity;
        bool runsInsideTheCall;
    };
    const Case cases[] = {
        {Synchronisity::synchronously, true},
        {Synchronisity::asynchronously, false},
        {Synchronisity::asynchronouslyOnNonmain, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(static_cast<int>(item.synchronisity));
        int runs = 0;
        QThread* ranOn = nullptr;
        HV::DispatchQueue::onMain(item.synchronisity, [&] {
            ++runs;
            ranOn = QThread::currentThread();
        });
        // Checked before events are processed, which separates work run inside the call from work
        // that was merely queued.
        EXPECT_EQ(runs, item.runsInsideTheCall ? 1 : 0);
        // Queued work holds references to the locals of this iteration, so it has to run before
        // they go out of scope.
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ranOn, mainThread());
    }
}

TEST(BlockThreading, SynchronouslyFromABackgroundThreadHasRunOnMainWhenItReturns)
{
    QThread* ranOn = nullptr;
    bool finishedAtReturn = false;
    runInBackgroundWhileTurning([&] {
        bool finished = false;
        HV::DispatchQueue::onMain(Synchronisity::synchronously, [&] {
            ranOn = QThread::currentThread();
            finished = true;
        });
        // Copied right after the call; had the call returned early, this would still be false.
        finishedAtReturn = finished;
    });
    EXPECT_TRUE(finishedAtReturn);
    EXPECT_EQ(ranOn, mainThread());
}

TEST(BlockThreading, AsynchronousFormsFromABackgroundThreadReturnAtOnce)
{
    for (const Synchronisity synchronisity : {Synchronisity::asynchronously, Synchronisity::asynchronouslyOnNonmain}) {
        SCOPED_TRACE(static_cast<int>(synchronisity));
        std::atomic<int> runs = 0;
        QThread* ranOn = nullptr;
        // The main thread is not turning while the worker runs, so the
        // operation can only run after the worker has returned.
        std::thread worker([&] {
            HV::DispatchQueue::onMain(synchronisity, [&] {
                ++runs;
                ranOn = QThread::currentThread();
            });
        });
        // The join completes though the main loop stands still, which proves that neither form
        // waits for its operation.
        worker.join();
        EXPECT_EQ(runs, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ranOn, mainThread());
    }
}

TEST(BlockThreading, OnMainReturnsTheValueComputedOnTheMainThread)
{
    // Called on the main thread with no loop turning, so the value has to be computed inside the
    // call.
    EXPECT_EQ(HV::DispatchQueue::onMain([] { return 42; }), 42);

    QThread* computedOn = nullptr;
    QString text;
    runInBackgroundWhileTurning([&] {
        computedOn = HV::DispatchQueue::onMain([] { return QThread::currentThread(); });
        text = HV::DispatchQueue::onMain([] { return QStringLiteral("from main"); });
    });
    EXPECT_EQ(computedOn, mainThread());
    EXPECT_EQ(text, QStringLiteral("from main"));
}

TEST(BlockThreading, OnMainPassesAFailureBackToTheWaitingThread)
{
    bool caught = false;
    runInBackgroundWhileTurning([&] {
        try {
            // The exception is thrown on the main thread and has to surface here, in the worker
            // that called. The try block lies inside the worker because an exception leaving a
            // std::thread function ends the process.
            HV::DispatchQueue::onMain([]() -> int { throw std::runtime_error("no value"); });
        } catch (const std::runtime_error& error) {
            caught = QString::fromUtf8(error.what()) == QStringLiteral("no value");
        }
    });
    EXPECT_TRUE(caught);
}

TEST(BlockThreading, SecondsFromNowInWholeNanoseconds)
{
    struct Case
    {
        double seconds;
        qint64 nanoseconds;
    };
    const Case cases[] = {
        {0.5, 500'000'000},
        {0.0, 0},
        {1.5e-9, 1}, // the fraction of a nanosecond is dropped
        {-0.25, -250'000'000},
        {3600.0, 3'600'000'000'000},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.seconds);
        // The deadline is computed at some moment between the two readings, so its distance from
        // the first is at least the expected span and from the second at most that span. For 0.5
        // seconds, with readings of 100 and 300 and a computation at 200, the deadline is
        // 500,000,200: 500,000,100 from the first and 499,999,900 from the second. This holds
        // without any tolerance for slow machines, and for negative spans too.
        const qint64 before = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
        const qint64 deadline = HV::DispatchTime::seconds(item.seconds).deadlineNSecs();
        const qint64 after = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
        EXPECT_GE(deadline - before, item.nanoseconds);
        EXPECT_LE(deadline - after, item.nanoseconds);
    }
}
