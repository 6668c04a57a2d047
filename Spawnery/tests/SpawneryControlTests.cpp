#include "Spawnery/tests/SpawneryTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace SpawneryTesting;

namespace {

using ControlTests = SpawneryTest;
using QueueTests = SpawneryTest;

bool waitForState(const Spawnery& task, Spawnery::State state)
{
    return QTest::qWaitFor([&] { return task.state() == state; }, 20000);
}

// The first line of standard output, once it has arrived.
QString firstLine(const Spawnery& task)
{
    (void)QTest::qWaitFor([&] { return !task.collectedOutput(Spawnery::OutputSet::standard, {}).isEmpty(); }, 20000);
    return task.collectedOutput(Spawnery::OutputSet::standard, {}).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

TEST_F(ControlTests, RequestsThatDoNotFitTheStateAreRefusedNamingTheState)
{
    Spawnery task(shell(), {QStringLiteral("-c"), QStringLiteral("true")}, Spawnery::OutputSet::all, std::nullopt);
    task.setQueue(nullptr);
    LogCapture log;
    EXPECT_FALSE(task.pause());
    EXPECT_FALSE(task.resume());
    task.cancel();
    ASSERT_TRUE(runToEnd(task).result.has_value());
    EXPECT_FALSE(task.pause());
    task.cancel();
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Attempt to pause Spawnery.Spawnery while not running (current state: idle).")));
    EXPECT_TRUE(text.contains(QStringLiteral("Attempt to resume Spawnery.Spawnery while not paused (current state: idle).")));
    EXPECT_TRUE(text.contains(QStringLiteral("Attempt to cancel Spawnery.Spawnery while in invalid state (current state: idle).")));
    EXPECT_TRUE(text.contains(QStringLiteral("Attempt to pause Spawnery.Spawnery while not running (current state: finished).")));
    EXPECT_TRUE(text.contains(QStringLiteral("Attempt to cancel Spawnery.Spawnery while in invalid state (current state: finished).")));
    EXPECT_EQ(task.state(), Spawnery::State::finished);
}

TEST_F(ControlTests, PauseStopsTheChildAndResumeContinuesIt)
{
    // Counts while it runs, so a stop shows as a gap in the count.
    auto task = shellTask(QStringLiteral("echo $$; i=0; while [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done"));
    PendingRun run;
    run.start(*task);
    ASSERT_TRUE(waitForState(*task, Spawnery::State::running));
    const qint64 pid = *task->processIdentifier();
    EXPECT_EQ(firstLine(*task).toLongLong(), pid);
    EXPECT_EQ(task->estimatedTimeRemainingString(), QStringLiteral("Estimating..."));
    QTest::qWait(500);

    LogCapture log;
    ASSERT_TRUE(task->pause());
    EXPECT_EQ(task->state(), Spawnery::State::paused);
    EXPECT_TRUE(task->pauseDate().has_value());
    // A child in an uninterruptible wait ("D", a loaded disk) stops once it
    // leaves it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return processState(pid) == 'T'; }, 30000));
    EXPECT_FALSE(task->pause());
    EXPECT_TRUE(log.text().contains(QStringLiteral("Attempt to pause Spawnery.Spawnery while not running (current state: paused).")));
    QTest::qWait(1000);
    EXPECT_EQ(processState(pid), 'T');

    ASSERT_TRUE(task->resume());
    EXPECT_EQ(task->state(), Spawnery::State::running);
    EXPECT_FALSE(task->pauseDate().has_value());
    // At least the second waited above; the upper bound only says the pause
    // is not counted from some other moment (a loaded machine stretches it).
    EXPECT_GE(task->pauseTime(), 0.9);
    EXPECT_LT(task->pauseTime(), 45.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return processState(pid) != 'T'; }, 5000));
    EXPECT_FALSE(task->resume());

    // The estimate leaves the pause out: at half way after t seconds of pure
    // running time, about t seconds remain.
    task->setProgress(0.5);
    const double runningSinceLaunch = double(task->launchDate()->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    const double remaining = task->estimatedTimeRemaining().value_or(-1);
    EXPECT_NEAR(remaining, runningSinceLaunch - task->pauseTime(), 0.5);
    EXPECT_LT(remaining, runningSinceLaunch - 0.8);
    EXPECT_TRUE(task->estimatedTimeRemainingString().startsWith(QStringLiteral("00:0")));

    task->cancel();
    ASSERT_TRUE(run.wait());
    EXPECT_TRUE(run.outcome.error<Spawnery::CancellationError>().has_value());
    EXPECT_EQ(task->state(), Spawnery::State::cancelled);
    EXPECT_EQ(task->error(), Spawnery::ExecutionError::userCancelled);
    EXPECT_EQ(task->progress(), 1);
    EXPECT_TRUE(processGone(pid));
}

TEST_F(ControlTests, CancelOfARunningOrPausedTaskEndsItsWholeProcessGroup)
{
    for (const bool pauseFirst : {false, true}) {
        // The child starts a grandchild of its own and waits for it.
        auto task = shellTask(QStringLiteral("sleep 60 & echo $!; wait"));
        PendingRun run;
        run.start(*task);
        ASSERT_TRUE(waitForState(*task, Spawnery::State::running));
        const qint64 child = *task->processIdentifier();
        const qint64 grandchild = firstLine(*task).toLongLong();
        ASSERT_GT(grandchild, 0);
        EXPECT_FALSE(processGone(grandchild));
        if (pauseFirst) {
            ASSERT_TRUE(task->pause());
            // The whole group stops, the grandchild too.
            EXPECT_TRUE(QTest::qWaitFor([&] { return processState(grandchild) == 'T'; }, 5000));
        }
        EXPECT_TRUE(task->hasChild());
        task->cancel();
        EXPECT_EQ(task->state(), Spawnery::State::cancelled);
        // Told to stop is not ended: the child counts until its end is read.
        EXPECT_TRUE(task->hasChild());
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(child)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !task->hasChild(); }, 20000));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(child)));
        ASSERT_TRUE(run.wait());
        EXPECT_TRUE(run.outcome.error<Spawnery::CancellationError>().has_value()) << pauseFirst;
        EXPECT_EQ(task->state(), Spawnery::State::cancelled);
        EXPECT_EQ(task->error(), Spawnery::ExecutionError::userCancelled);
        EXPECT_FALSE(task->processIdentifier().has_value());
        EXPECT_FALSE(task->hasChild());
        EXPECT_TRUE(QTest::qWaitFor([&] { return processGone(grandchild); }, 5000)) << pauseFirst;
        LogCapture log;
        task->cancel();
        EXPECT_TRUE(log.text().contains(QStringLiteral("while in invalid state (current state: cancelled).")));
    }
}

TEST_F(ControlTests, ACancelBetweenStartAndLaunchIsHonoured)
{
    auto task = shellTask(QStringLiteral("echo ran"));
    task->start();
    task->cancel();
    EXPECT_EQ(task->state(), Spawnery::State::cancelled);
    QTest::qWait(300);
    EXPECT_EQ(task->state(), Spawnery::State::cancelled);
    EXPECT_FALSE(task->launchDate().has_value());
    EXPECT_EQ(task->collectedOutput(Spawnery::OutputSet::all, {}), QString());
}

// A cancel that comes while the child is being launched stops the child
// as soon as it runs: the run ends cancelled, not when the child is done.
TEST_F(ControlTests, ACancelWhileTheChildLaunchesStopsIt)
{
    auto task = shellTask(QStringLiteral("sleep 60 & wait"));
    EXPECT_FALSE(task->hasChild());
    PendingRun run;
    run.start(*task);
    EXPECT_EQ(task->state(), Spawnery::State::idle);
    task->cancel();
    EXPECT_EQ(task->state(), Spawnery::State::cancelled);
    // The child being launched is there until it has ended.
    EXPECT_TRUE(task->hasChild());
    ASSERT_TRUE(run.wait(20000));
    EXPECT_FALSE(task->hasChild());
    EXPECT_TRUE(run.outcome.error<Spawnery::CancellationError>().has_value());
    EXPECT_EQ(task->state(), Spawnery::State::cancelled);
    EXPECT_EQ(task->error(), Spawnery::ExecutionError::userCancelled);
}

// Runs cancelled at every moment around their launch (before the child
// runs, while it launches, as it is seen to run, once it has already ended)
// stop their own children and signal nobody else: the program that cancels
// them, in a process group of its own, receives no signal and ends by
// itself with every run ended.
TEST_F(ControlTests, CancelsAroundTheLaunchSignalNobodyElse)
{
    Spawnery canceller(QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                           + QStringLiteral("/SpawneryLaunchCanceller")),
                       {QStringLiteral("200")}, Spawnery::OutputSet::standard, std::nullopt);
    canceller.setQueue(nullptr);
    const Outcome outcome = runToEnd(canceller);
    ASSERT_TRUE(outcome.result.has_value()) << "the program that cancels was ended by a signal";
    const QString line = outcome.result->output.trimmed();
    EXPECT_EQ(outcome.result->terminationStatus, 0) << line.toStdString();
    const QStringList words = line.split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 8) << line.toStdString();
    EXPECT_EQ(words.value(1), QStringLiteral("200"));
    EXPECT_EQ(words.value(7), QStringLiteral("0")) << "stray signals: " << line.toStdString();
    // Every run cancelled at its launch ends cancelled, some of them after
    // their child had already ended.
    EXPECT_GE(words.value(3).toInt(), 40) << line.toStdString();
    EXPECT_GT(words.value(5).toInt(), 0) << line.toStdString();
}

// A task destroyed while its child launches or runs stops the child's
// whole group, and the caller's await ends cancelled (never as a success,
// never not at all).
TEST_F(ControlTests, ATaskDestroyedWhileItRunsEndsItsChildAndItsCallersWait)
{
    for (const bool launched : {false, true}) {
        auto task = shellTask(QStringLiteral("sleep 60 & echo $!; wait"));
        PendingRun run;
        run.start(*task);
        std::optional<qint64> child;
        qint64 grandchild = 0;
        if (launched) {
            ASSERT_TRUE(waitForState(*task, Spawnery::State::running));
            child = task->processIdentifier();
            grandchild = firstLine(*task).toLongLong();
            ASSERT_GT(grandchild, 0);
        }
        task.reset();
        ASSERT_TRUE(run.wait(20000)) << "the caller was never resumed (launched: " << launched << ")";
        EXPECT_FALSE(run.outcome.result.has_value()) << launched;
        EXPECT_TRUE(run.outcome.error<Spawnery::CancellationError>().has_value()) << launched;
        if (child) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return processGone(*child); }, 5000));
        }
        if (grandchild) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return processGone(grandchild); }, 5000));
        }
    }
}

TEST_F(QueueTests, ALimitBelowOneIsRefused)
{
    EXPECT_THROW(Spawnery::Queue(0), HVError);
    EXPECT_THROW(Spawnery::Queue(-3), HVError);
    EXPECT_EQ(Spawnery::Queue(2).maximumNumberOfConcurrentTasks(), 2);
}

TEST_F(QueueTests, FourTasksOnAQueueOfTwoRunTwoAtATimeFirstComeFirstServed)
{
    // The first two are admitted together, so which of their children the
    // system reports started first is not the queue's to decide. The ends
    // are staggered, so that each waiting task is admitted on its own: the
    // third when the first ends, the fourth when the third ends.
    const char* const durations[] = {"sleep 0.3", "sleep 1.5", "sleep 0.3", "sleep 0.3"};
    auto queue = std::make_shared<Spawnery::Queue>(2);
    std::vector<std::unique_ptr<Spawnery>> tasks;
    std::vector<int> launchOrder;
    std::vector<bool> wasQueued(4, false);
    std::optional<Spawnery::State> fourthWhenThirdRan;
    int running = 0;
    int mostRunning = 0;
    for (int index = 0; index < 4; ++index) {
        auto task = shellTask(QString::fromUtf8(durations[index]));
        task->setQueue(queue);
        QObject::connect(task.get(), &Spawnery::stateChanged, [&, index](Spawnery::State state) {
            if (state == Spawnery::State::queued)
                wasQueued[index] = true;
            if (state == Spawnery::State::running) {
                launchOrder.push_back(index);
                mostRunning = std::max(mostRunning, ++running);
                if (index == 2)
                    fourthWhenThirdRan = tasks[3]->state();
            }
            if (state == Spawnery::State::finished)
                --running;
        });
        tasks.push_back(std::move(task));
    }
    std::vector<PendingRun> runs(4);
    for (int index = 0; index < 4; ++index)
        runs[index].start(*tasks[index]);
    EXPECT_EQ(tasks[2]->state(), Spawnery::State::queued);
    EXPECT_EQ(tasks[3]->state(), Spawnery::State::queued);
    for (auto& run : runs)
        ASSERT_TRUE(run.wait());
    EXPECT_EQ(mostRunning, 2);
    ASSERT_EQ(launchOrder.size(), 4u);
    EXPECT_EQ((std::set<int>{launchOrder[0], launchOrder[1]}), (std::set<int>{0, 1}));
    EXPECT_EQ((std::vector<int>{launchOrder[2], launchOrder[3]}), (std::vector<int>{2, 3}));
    // The ending of the first admitted exactly the oldest waiting task.
    EXPECT_EQ(fourthWhenThirdRan, Spawnery::State::queued);
    EXPECT_EQ(wasQueued, (std::vector<bool>{false, false, true, true}));
    for (const auto& task : tasks)
        EXPECT_EQ(task->state(), Spawnery::State::finished);
}

TEST_F(QueueTests, ATaskCancelledWhileQueuedLeavesTheQueueAndNeverLaunches)
{
    auto queue = std::make_shared<Spawnery::Queue>(1);
    auto first = shellTask(QStringLiteral("sleep 30"));
    auto second = shellTask(QStringLiteral("echo should not run"));
    auto third = shellTask(QStringLiteral("echo third"));
    for (auto* task : {first.get(), second.get(), third.get()})
        task->setQueue(queue);
    PendingRun firstRun, secondRun, thirdRun;
    firstRun.start(*first);
    secondRun.start(*second);
    thirdRun.start(*third);
    ASSERT_TRUE(waitForState(*first, Spawnery::State::running));
    EXPECT_EQ(second->state(), Spawnery::State::queued);

    LogCapture log;
    second->cancel();
    EXPECT_EQ(second->state(), Spawnery::State::cancelled);
    ASSERT_TRUE(secondRun.wait());
    EXPECT_TRUE(secondRun.outcome.error<Spawnery::CancellationError>().has_value());
    EXPECT_TRUE(log.text().contains(QStringLiteral("Task ") + second->idText()
                                    + QStringLiteral(" got cancelled before it was started.")));
    EXPECT_FALSE(second->launchDate().has_value());
    // Its leaving admits nobody while the first still runs.
    QTest::qWait(200);
    EXPECT_EQ(third->state(), Spawnery::State::queued);

    first->cancel();
    ASSERT_TRUE(firstRun.wait());
    ASSERT_TRUE(thirdRun.wait());
    EXPECT_EQ(third->collectedOutput(Spawnery::OutputSet::all, {}), QStringLiteral("third"));
    EXPECT_EQ(second->collectedOutput(Spawnery::OutputSet::all, {}), QString());
}

TEST_F(QueueTests, AnAdmittedTaskCancelledBeforeItContinuesLeaksNoSlot)
{
    auto queue = std::make_shared<Spawnery::Queue>(1);
    auto first = shellTask(QStringLiteral("true"));
    auto second = shellTask(QStringLiteral("echo should not run"));
    first->setQueue(queue);
    second->setQueue(queue);
    // As soon as the first finishes (and so admits the second), but before
    // the second's registration continues, cancel the second.
    QObject::connect(first.get(), &Spawnery::stateChanged, [&](Spawnery::State state) {
        if (state == Spawnery::State::finished)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { second->cancel(); }, Qt::QueuedConnection);
    });
    PendingRun firstRun, secondRun;
    firstRun.start(*first);
    secondRun.start(*second);
    ASSERT_TRUE(firstRun.wait());
    ASSERT_TRUE(secondRun.wait());
    EXPECT_TRUE(secondRun.outcome.error<Spawnery::CancellationError>().has_value());
    EXPECT_FALSE(second->launchDate().has_value());

    // The queue is empty again: the next task is admitted at once.
    auto third = shellTask(QStringLiteral("echo third"));
    third->setQueue(queue);
    bool thirdQueued = false;
    QObject::connect(third.get(), &Spawnery::stateChanged,
                     [&](Spawnery::State state) { thirdQueued = thirdQueued || state == Spawnery::State::queued; });
    ASSERT_TRUE(runToEnd(*third).result.has_value());
    EXPECT_FALSE(thirdQueued);
}

TEST_F(QueueTests, ATaskWithoutAQueueNeverWaits)
{
    auto queue = std::make_shared<Spawnery::Queue>(1);
    auto holder = shellTask(QStringLiteral("sleep 30"));
    holder->setQueue(queue);
    PendingRun holderRun;
    holderRun.start(*holder);
    ASSERT_TRUE(waitForState(*holder, Spawnery::State::running));
    auto free = shellTask(QStringLiteral("echo free"));
    ASSERT_TRUE(runToEnd(*free).result.has_value());
    holder->cancel();
    ASSERT_TRUE(holderRun.wait());
}

// A run that ends well and keeps its slot admits the next waiting task only
// once its owner hands the slot on; a run that fails, or one that keeps
// nothing, hands it on at its end.
TEST_F(QueueTests, ASuccessfulRunThatKeepsItsSlotHoldsItUntilItIsHandedOn)
{
    const struct {
        const char* what;
        const char* script;
        bool keeps;
        bool heldAfterTheRun;
    } cases[] = {
        {"a run that ends well and keeps its slot", "true", true, true},
        {"a run that fails", "exit 3", true, false},
        {"a run that keeps nothing", "true", false, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        auto queue = std::make_shared<Spawnery::Queue>(1);
        auto first = shellTask(QString::fromLatin1(testCase.script));
        auto second = shellTask(QStringLiteral("echo second"));
        first->setKeepsQueueSlotAfterSuccess(testCase.keeps);
        first->setQueue(queue);
        second->setQueue(queue);
        PendingRun firstRun, secondRun;
        firstRun.start(*first);
        secondRun.start(*second);
        EXPECT_EQ(second->state(), Spawnery::State::queued);
        ASSERT_TRUE(firstRun.wait());
        EXPECT_EQ(first->holdsQueueSlot(), testCase.heldAfterTheRun);
        if (testCase.heldAfterTheRun) {
            // The event loop turns, and the second still waits.
            EXPECT_FALSE(secondRun.wait(300));
            EXPECT_EQ(second->state(), Spawnery::State::queued);
            EXPECT_EQ(queue->activeTaskCount(), 1);
            first->releaseQueueSlot();
        }
        ASSERT_TRUE(secondRun.wait());
        EXPECT_EQ(second->collectedOutput(Spawnery::OutputSet::all, {}), QStringLiteral("second"));
        EXPECT_FALSE(first->holdsQueueSlot());
        EXPECT_EQ(queue->activeTaskCount(), 0);
    }
}

// An owner that hands the kept slot on as soon as it hears that the run has
// finished finds it kept already: the next waiting task is admitted, and
// nothing holds the slot afterwards.
TEST_F(QueueTests, AListenerToTheEndHandsTheKeptSlotOn)
{
    auto queue = std::make_shared<Spawnery::Queue>(1);
    auto first = shellTask(QStringLiteral("true"));
    auto second = shellTask(QStringLiteral("echo second"));
    first->setKeepsQueueSlotAfterSuccess(true);
    first->setQueue(queue);
    second->setQueue(queue);
    bool heldWhenFinished = false;
    QObject::connect(first.get(), &Spawnery::stateChanged, [&](Spawnery::State state) {
        if (state != Spawnery::State::finished)
            return;
        heldWhenFinished = first->holdsQueueSlot();
        first->releaseQueueSlot();
    });
    PendingRun firstRun, secondRun;
    firstRun.start(*first);
    secondRun.start(*second);
    ASSERT_TRUE(firstRun.wait());
    EXPECT_TRUE(heldWhenFinished);
    ASSERT_TRUE(secondRun.wait(20000)) << "the slot handed on at the end stayed held";
    EXPECT_EQ(second->collectedOutput(Spawnery::OutputSet::all, {}), QStringLiteral("second"));
    EXPECT_FALSE(first->holdsQueueSlot());
    EXPECT_EQ(queue->activeTaskCount(), 0);
}

// A child that runs past its time limit is stopped with everything it
// started, and the run fails in words that say so; a child that ends
// within it is not touched.
TEST_F(ControlTests, AChildPastItsTimeLimitIsStoppedWithItsGroupAndSaysSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString grandchild = folder.filePath(QStringLiteral("grandchild"));
    auto stuck = shellTask(QStringLiteral("sleep 613 & echo $! > '%1'; wait").arg(grandchild));
    stuck->setTimeLimit(std::chrono::milliseconds(300));
    const Outcome outcome = runToEnd(*stuck);
    const auto error = outcome.error<Spawnery::RunError>();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), Spawnery::ExecutionError::generic);
    EXPECT_EQ(error->errorDescription().toStdString(), "The program sh did not end within 1 s.");
    EXPECT_TRUE(stuck->passedTimeLimit());
    EXPECT_EQ(stuck->error(), Spawnery::ExecutionError::generic);
    ASSERT_TRUE(stuck->customError());
    EXPECT_EQ(stuck->customError()->message.toStdString(), "The program sh did not end within 1 s.");
    QFile written(grandchild);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const qint64 sleeper = written.readAll().trimmed().toLongLong();
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return processState(sleeper).value_or('Z') == 'Z'; }, 10000));

    auto quick = shellTask(QStringLiteral("echo done"));
    quick->setTimeLimit(std::chrono::milliseconds(60000));
    const Outcome ended = runToEnd(*quick);
    ASSERT_TRUE(ended.result.has_value());
    EXPECT_EQ(ended.result->output.toStdString(), "done");
    EXPECT_FALSE(quick->passedTimeLimit());
    EXPECT_FALSE(quick->error());
}
