/*
 * Checks how a Spawnery::Queue admits tasks by the memory they say they need, beside its limit on
 * tasks at once. The fixture replaces the queue's readers of available and of total memory, so
 * that the sizes in a case are fixed numbers and not the machine's. Real shell children are
 * started on a queue made for the test, then judged by their state, the queue's reserved memory
 * and the shortage that a refused task reports. A need is admitted, left waiting or refused, and
 * the cases differ in what else of the queue is running when that is decided.
 */
#include "SpawneryTestSupport.h"

#include "HVCore/tests/ScopedHook.h"

#include <memory>
#include <vector>

using namespace SpawneryTesting;

namespace {

// Decimal, not 1,048,576 bytes: the error texts are checked in whole GB, so 12'000 of these must
// read as 12 GB.
constexpr qint64 megabytes = 1'000'000;

// Every test names the memory it has: the system's is not looked at.
class MemoryBudgetTests : public SpawneryTest
{
protected:
    // The hook below reads this field anew at each call, so a test may change it while tasks run.
    // The default has room for one need of 100 MB but not for two.
    qint64 m_available = 150 * megabytes;
    // Counts the calls of both readers together, so zero means that neither was asked.
    int m_reads = 0;
    // Declared after the fields its lambda reaches through this: members are destroyed in reverse
    // order, so the hook goes while those fields still exist.
    ScopedHook<Spawnery::Queue::AvailableMemoryReader> m_reader{
        &Spawnery::Queue::setAvailableMemoryReader, [this]() -> std::optional<qint64> {
            ++m_reads;
            return m_available;
        }};
    // All the memory the process may have.
    qint64 m_total = 16'000 * megabytes;
    // At 16,000 MB the total lies far above the default 150 MB available, so a need between the
    // two is judged by the available memory and not by the total.
    ScopedHook<Spawnery::Queue::AvailableMemoryReader> m_totalReader{
        &Spawnery::Queue::setTotalMemoryReader, [this]() -> std::optional<qint64> {
            ++m_reads;
            return m_total;
        }};
};

// The need is set before the task starts, as admission depends on it. An empty need means that the
// task names none. The default script sleeps so that the child is still alive while a test looks
// at the tasks behind it.
std::unique_ptr<Spawnery> taskNeeding(std::optional<qint64> need, const std::shared_ptr<Spawnery::Queue>& queue,
                                      const QString& script = QStringLiteral("sleep 0.3"))
{
    auto task = shellTask(script);
    task->setQueue(queue);
    task->setMemoryNeed(need);
    return task;
}

// Counts the tasks whose children run at once.
struct RunningCount
{
    int running = 0;
    // The highest value running has reached: 1 means that the followed runs never overlapped.
    int most = 0;

    // Connect before the task starts, or its change to running is missed. The connection keeps a
    // bare pointer to this counter, which must be alive whenever a followed task changes state.
    void follow(Spawnery& task)
    {
        QObject::connect(&task, &Spawnery::stateChanged, [this](Spawnery::State state) {
            if (state == Spawnery::State::running)
                most = std::max(most, ++running);
            // The count falls on finished whether or not the task ever ran, so follow tasks that
            // are expected to launch.
            if (state == Spawnery::State::finished)
                --running;
        });
    }
};

} // namespace

TEST_F(MemoryBudgetTests, NeedsTooLargeForTwoAtOnceRunOneAfterTheOtherWhileOthersRunBeside)
{
    // Four slots for four tasks: one found queued is held back by memory and not by a missing
    // slot.
    auto queue = std::make_shared<Spawnery::Queue>(4);
    std::vector<std::unique_ptr<Spawnery>> needing;
    RunningCount needs;
    for (int index = 0; index < 3; ++index) {
        needing.push_back(taskNeeding(100 * megabytes, queue));
        needs.follow(*needing.back());
    }
    // The first keeps its slot after its run: its child's end hands its
    // memory on all the same.
    needing.front()->setKeepsQueueSlotAfterSuccess(true);
    auto free = taskNeeding(std::nullopt, queue);
    std::vector<PendingRun> runs(3);
    for (int index = 0; index < 3; ++index)
        runs[index].start(*needing[index]);
    PendingRun freeRun;
    freeRun.start(*free);
    // The reader still says 150 MB, so it is the first task's reservation of 100 that leaves 50,
    // too little for another 100.
    EXPECT_EQ(needing[1]->state(), Spawnery::State::queued);
    EXPECT_EQ(needing[2]->state(), Spawnery::State::queued);
    // Without a need a task passes the needs that wait for memory.
    EXPECT_NE(free->state(), Spawnery::State::queued);
    EXPECT_EQ(queue->reservedMemory(), 100 * megabytes);
    for (auto& run : runs)
        ASSERT_TRUE(run.wait());
    ASSERT_TRUE(freeRun.wait());
    EXPECT_EQ(needs.most, 1);
    for (const auto& run : runs)
        EXPECT_TRUE(run.outcome.result.has_value());
    // Slot and memory are given up apart: the slot is held until releaseQueueSlot, while the
    // reservation is already back to 0.
    EXPECT_TRUE(needing.front()->holdsQueueSlot());
    EXPECT_EQ(queue->reservedMemory(), 0);
    needing.front()->releaseQueueSlot();
}

TEST_F(MemoryBudgetTests, NeedsThatFitTogetherRunTogether)
{
    // Three needs of 300 MB come to 900 MB, far below this, and the queue has a slot for each of
    // the three tasks.
    m_available = 16'000 * megabytes;
    auto queue = std::make_shared<Spawnery::Queue>(3);
    std::vector<std::unique_ptr<Spawnery>> tasks;
    RunningCount count;
    std::vector<PendingRun> runs(3);
    for (int index = 0; index < 3; ++index) {
        tasks.push_back(taskNeeding(300 * megabytes, queue, QStringLiteral("sleep 0.5")));
        count.follow(*tasks.back());
    }
    for (int index = 0; index < 3; ++index)
        runs[index].start(*tasks[index]);
    for (const auto& task : tasks)
        EXPECT_NE(task->state(), Spawnery::State::queued);
    for (auto& run : runs)
        ASSERT_TRUE(run.wait());
    // The sleep of half a second is what lets the three children overlap, so that the count can
    // reach 3.
    EXPECT_EQ(count.most, 3);
}

TEST_F(MemoryBudgetTests, ANeedThatCannotFitAloneFailsAtOnceSayingTheSizes)
{
    struct Case
    {
        const char* what;
        std::optional<qint64> need;
        bool refused;
    };
    // The bound is inclusive: 150,000,000 bytes run and 150,000,001 are refused. A need of zero
    // runs just as a missing one does.
    const Case cases[] = {
        {"above the memory available", 12'000 * megabytes, true},
        {"just above it", 150 * megabytes + 1, true},
        {"all of it", 150 * megabytes, false},
        {"none", std::nullopt, false},
        {"nothing", 0, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // A fresh queue for each case, with nothing else running on it: there is no end to wait
        // for, so a need that does not fit is refused.
        auto queue = std::make_shared<Spawnery::Queue>(2);
        auto task = taskNeeding(testCase.need, queue, QStringLiteral("echo ran"));
        const Outcome outcome = runToEnd(*task);
        if (!testCase.refused) {
            EXPECT_TRUE(outcome.result.has_value());
            EXPECT_FALSE(task->memoryShortage());
            continue;
        }
        const std::optional<Spawnery::RunError> error = outcome.error<Spawnery::RunError>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Spawnery::ExecutionError::failureToLaunch);
        EXPECT_EQ(task->error(), Spawnery::ExecutionError::failureToLaunch);
        EXPECT_FALSE(task->launchDate()) << "nothing was launched";
        // 12,000 MB is above what is available but below the total of 16,000, so the size reported
        // beside the need is the 150 MB available.
        EXPECT_EQ(task->memoryShortage(), (Spawnery::MemoryShortage{*testCase.need, 150 * megabytes}));
        EXPECT_EQ(queue->activeTaskCount(), 0);
    }
    EXPECT_EQ(Spawnery::Queue::MemoryShortageError({12'000 * megabytes, 9'000 * megabytes}).errorDescription(),
              QStringLiteral("The run needs about 12 GB of memory; 9 GB are free."));
}

TEST_F(MemoryBudgetTests, AWaitingNeedIsRefusedWhenNothingReservedLeavesRoomForIt)
{
    // Two slots for two tasks, so the second is queued for memory alone.
    auto queue = std::make_shared<Spawnery::Queue>(2);
    auto first = taskNeeding(100 * megabytes, queue);
    auto second = taskNeeding(100 * megabytes, queue, QStringLiteral("echo should not run"));
    PendingRun firstRun, secondRun;
    firstRun.start(*first);
    secondRun.start(*second);
    EXPECT_EQ(second->state(), Spawnery::State::queued);
    // Others took the memory meanwhile: with nothing of the queue's left to
    // end, the second would wait for ever.
    m_available = 60 * megabytes;
    // The first run's end makes the queue look again: nothing is reserved any more, but 100 MB
    // does not fit into 60, and the second is refused.
    ASSERT_TRUE(firstRun.wait());
    ASSERT_TRUE(secondRun.wait());
    EXPECT_TRUE(firstRun.outcome.result.has_value());
    ASSERT_TRUE(secondRun.outcome.error<Spawnery::RunError>());
    EXPECT_EQ(second->memoryShortage(), (Spawnery::MemoryShortage{100 * megabytes, 60 * megabytes}));
    // A refused task must leave the waiting list as well as hold no slot, or the queue would go on
    // counting it.
    EXPECT_EQ(queue->waitingTaskCount(), 0);
    EXPECT_EQ(queue->activeTaskCount(), 0);
}

TEST_F(MemoryBudgetTests, TasksWithoutNeedsNeverReadTheMemory)
{
    // One slot for three tasks, so that tasks which wait for a slot are covered as well as one
    // admitted directly.
    auto queue = std::make_shared<Spawnery::Queue>(1);
    std::vector<std::unique_ptr<Spawnery>> tasks;
    std::vector<PendingRun> runs(3);
    for (int index = 0; index < 3; ++index)
        tasks.push_back(taskNeeding(std::nullopt, queue, QStringLiteral("true")));
    for (int index = 0; index < 3; ++index)
        runs[index].start(*tasks[index]);
    for (auto& run : runs)
        ASSERT_TRUE(run.wait());
    EXPECT_EQ(m_reads, 0);
}

// A need that does not fit now waits for running tasks without needs (an
// FFmpeg run names none, yet holds memory that its end gives back), with
// nothing reserved, rather than fail.
TEST_F(MemoryBudgetTests, ANeedWaitsForRunningTasksWithoutNeedsToFreeTheirMemory)
{
    // Three slots for three tasks: the picture cannot be waiting for a slot.
    auto queue = std::make_shared<Spawnery::Queue>(3);
    std::vector<std::unique_ptr<Spawnery>> encodes;
    std::vector<PendingRun> encodeRuns(2);
    for (int index = 0; index < 2; ++index)
        encodes.push_back(taskNeeding(std::nullopt, queue, QStringLiteral("sleep 0.3")));
    for (int index = 0; index < 2; ++index)
        encodeRuns[index].start(*encodes[index]);
    // While the encodes run, their memory is taken; each end gives back
    // its share.
    const ScopedHook<Spawnery::Queue::AvailableMemoryReader> encodesMemory{
        &Spawnery::Queue::setAvailableMemoryReader, [&]() -> std::optional<qint64> {
            // With both encodes unfinished this gives 150 - 2 * 60 = 30 MB, after one end 90 and
            // after both 150. The picture's 100 MB therefore fits only after the second end, and
            // the first must not get it refused.
            qint64 available = 150 * megabytes;
            for (const auto& encode : encodes)
                available -= encode->state() == Spawnery::State::finished ? 0 : 60 * megabytes;
            return available;
        }};
    auto picture = taskNeeding(100 * megabytes, queue, QStringLiteral("echo converted"));
    PendingRun pictureRun;
    pictureRun.start(*picture);
    EXPECT_EQ(picture->state(), Spawnery::State::queued);
    // With no reservation to wait for, it is the running tasks themselves that must keep the
    // picture queued.
    EXPECT_EQ(queue->reservedMemory(), 0);
    for (auto& run : encodeRuns)
        ASSERT_TRUE(run.wait());
    ASSERT_TRUE(pictureRun.wait());
    ASSERT_TRUE(pictureRun.outcome.result.has_value()) << "refused though the encodes' ends made room";
    EXPECT_FALSE(picture->memoryShortage());
    EXPECT_TRUE(pictureRun.outcome.result->output.contains(QStringLiteral("converted")));
}

// Past all the memory the process may have (the machine's, or its control
// group's limit) a need fails at once, whatever runs beside it; below it,
// it waits while anything of the queue runs, and fails only once nothing
// does and it still does not fit.
TEST_F(MemoryBudgetTests, ANeedFailsAtOnceOnlyPastAllTheMemoryOrWithNothingOfTheQueueRunning)
{
    struct Case
    {
        const char* what;
        qint64 need;
        bool besideARun;
        std::optional<Spawnery::MemoryShortage> refusal;
    };
    // The second size and the flag tell which limit refused: 16,000 MB with true is the total, 150
    // MB with false is what was available. In the last case the neighbour's end changes nothing,
    // as the reader goes on saying 150.
    const Case cases[] = {
        {"past the whole, beside a run", 20'000 * megabytes, true,
         Spawnery::MemoryShortage{20'000 * megabytes, 16'000 * megabytes, true}},
        {"past the whole, alone", 20'000 * megabytes, false,
         Spawnery::MemoryShortage{20'000 * megabytes, 16'000 * megabytes, true}},
        {"within the whole, alone", 9'000 * megabytes, false,
         Spawnery::MemoryShortage{9'000 * megabytes, 150 * megabytes, false}},
        {"within the whole, beside a run that frees too little", 9'000 * megabytes, true,
         Spawnery::MemoryShortage{9'000 * megabytes, 150 * megabytes, false}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        auto queue = std::make_shared<Spawnery::Queue>(2);
        // Made in each case but started only where the case asks for it.
        auto beside = taskNeeding(std::nullopt, queue, QStringLiteral("sleep 0.3"));
        PendingRun besideRun;
        if (testCase.besideARun)
            besideRun.start(*beside);
        auto picture = taskNeeding(testCase.need, queue, QStringLiteral("echo should not run"));
        PendingRun pictureRun;
        pictureRun.start(*picture);
        // Refused at once: its registration never waited.
        EXPECT_EQ(picture->state() == Spawnery::State::queued, !testCase.refusal->pastTotal && testCase.besideARun);
        ASSERT_TRUE(pictureRun.wait());
        ASSERT_TRUE(pictureRun.outcome.error<Spawnery::RunError>());
        EXPECT_EQ(picture->memoryShortage(), testCase.refusal);
        // Whether refused at once or after waiting, the task never got as far as a launch.
        EXPECT_FALSE(picture->launchDate());
        if (testCase.besideARun) {
            ASSERT_TRUE(besideRun.wait());
            EXPECT_TRUE(besideRun.outcome.result.has_value());
        }
        EXPECT_EQ(queue->waitingTaskCount(), 0);
        EXPECT_EQ(queue->activeTaskCount(), 0);
    }
    // The flag chooses the wording: set, the second size is named as all there is, where the text
    // without it speaks of memory that is free.
    EXPECT_EQ(Spawnery::Queue::MemoryShortageError({20'000 * megabytes, 16'000 * megabytes, true}).errorDescription(),
              QStringLiteral("The run needs about 20 GB of memory, more than the 16 GB there is in all."));
}
