#include "SpawneryTestSupport.h"

#include "HVCore/tests/ScopedHook.h"

#include <memory>
#include <vector>

using namespace SpawneryTesting;

namespace {

constexpr qint64 megabytes = 1'000'000;

// Every test names the memory it has: the system's is not looked at.
class MemoryBudgetTests : public SpawneryTest
{
protected:
    qint64 m_available = 150 * megabytes;
    int m_reads = 0;
    ScopedHook<Spawnery::Queue::AvailableMemoryReader> m_reader{
        &Spawnery::Queue::setAvailableMemoryReader, [this]() -> std::optional<qint64> {
            ++m_reads;
            return m_available;
        }};
};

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
    int most = 0;

    void follow(Spawnery& task)
    {
        QObject::connect(&task, &Spawnery::stateChanged, [this](Spawnery::State state) {
            if (state == Spawnery::State::running)
                most = std::max(most, ++running);
            if (state == Spawnery::State::finished)
                --running;
        });
    }
};

} // namespace

TEST_F(MemoryBudgetTests, NeedsTooLargeForTwoAtOnceRunOneAfterTheOtherWhileOthersRunBeside)
{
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
    EXPECT_TRUE(needing.front()->holdsQueueSlot());
    EXPECT_EQ(queue->reservedMemory(), 0);
    needing.front()->releaseQueueSlot();
}

TEST_F(MemoryBudgetTests, NeedsThatFitTogetherRunTogether)
{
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
    const Case cases[] = {
        {"above the memory available", 12'000 * megabytes, true},
        {"just above it", 150 * megabytes + 1, true},
        {"all of it", 150 * megabytes, false},
        {"none", std::nullopt, false},
        {"nothing", 0, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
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
        EXPECT_EQ(task->memoryShortage(), (Spawnery::MemoryShortage{*testCase.need, 150 * megabytes}));
        EXPECT_EQ(queue->activeTaskCount(), 0);
    }
    EXPECT_EQ(Spawnery::Queue::MemoryShortageError({12'000 * megabytes, 9'000 * megabytes}).errorDescription(),
              QStringLiteral("The run needs about 12 GB of memory; 9 GB are free."));
}

TEST_F(MemoryBudgetTests, AWaitingNeedIsRefusedWhenNothingReservedLeavesRoomForIt)
{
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
    ASSERT_TRUE(firstRun.wait());
    ASSERT_TRUE(secondRun.wait());
    EXPECT_TRUE(firstRun.outcome.result.has_value());
    ASSERT_TRUE(secondRun.outcome.error<Spawnery::RunError>());
    EXPECT_EQ(second->memoryShortage(), (Spawnery::MemoryShortage{100 * megabytes, 60 * megabytes}));
    EXPECT_EQ(queue->waitingTaskCount(), 0);
    EXPECT_EQ(queue->activeTaskCount(), 0);
}

TEST_F(MemoryBudgetTests, TasksWithoutNeedsNeverReadTheMemory)
{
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
