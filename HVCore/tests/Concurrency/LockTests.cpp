/*
 * Checks the two lock kinds and the value wrappers built around them: locked and synchronized
 * properties, and setters that assert a condition. Lock behaviour common to both kinds runs as
 * typed tests, once per kind. Blocking is shown by holding a lock, starting a reader on another
 * thread, and seeing that it has not finished after a pause. Checks that end the process run as
 * death tests, and the main-thread check has one test for debug builds and one for release builds.
 */
#include "HVCore/Concurrency/AssertingSetter.h"
#include "HVCore/Concurrency/Lock.h"
#include "HVCore/Concurrency/LockedAccessProperty.h"
#include "HVCore/Concurrency/SynchronizedProperty.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct StepFailed final : std::runtime_error
{
    // The code travels with the exception, so a test can tell that the very failure it threw came
    // out, not merely one of the same type.
    explicit StepFailed(int code) : std::runtime_error("step failed"), code(code) {}
    int code;
};

template<typename L>
class LockKinds : public ::testing::Test
{
};
using LockTypes = ::testing::Types<MutexLock, RecursiveMutexLock>;
TYPED_TEST_SUITE(LockKinds, LockTypes);

} // namespace

TYPED_TEST(LockKinds, PerformReturnsTheBodysValueAndPassesFailuresOnUnchanged)
{
    TypeParam lock;
    EXPECT_EQ(lock.perform([] { return QStringLiteral("done"); }), QStringLiteral("done"));

    try {
        lock.perform([]() -> int { throw StepFailed(7); });
        ADD_FAILURE() << "the failure did not come out";
    } catch (const StepFailed& failure) {
        EXPECT_EQ(failure.code, 7);
    }
    // Released after the failure: another thread can take it at once.
    bool takenElsewhere = false;
    // The try has to come from another thread: the recursive lock would let its own holder in
    // again and hide that it was never released.
    std::thread other([&] {
        takenElsewhere = lock.tryLock();
        if (takenElsewhere)
            lock.unlock();
    });
    other.join();
    EXPECT_TRUE(takenElsewhere);
    EXPECT_EQ(lock.perform([] { return 1; }), 1);
}

TYPED_TEST(LockKinds, NamesAreGivenAtConstructionOrLater)
{
    TypeParam unnamed;
    EXPECT_EQ(unnamed.name(), std::nullopt);
    TypeParam named(QStringLiteral("com.halvard.HVLog"));
    EXPECT_EQ(named.name(), QStringLiteral("com.halvard.HVLog"));
    named.setName(std::nullopt);
    EXPECT_EQ(named.name(), std::nullopt);
    unnamed.setName(QStringLiteral("com.halvard.pool"));
    EXPECT_EQ(unnamed.name(), QStringLiteral("com.halvard.pool"));
}

TEST(Lock, RecursiveLockRunsANestedBodyOnTheSameThread)
{
    RecursiveMutexLock lock;
    // The inner body gives 2 and the outer adds 1. With a lock that is not recursive, the inner
    // perform() would wait for its own thread.
    const int inner = lock.perform([&] { return lock.perform([] { return 2; }) + 1; });
    EXPECT_EQ(inner, 3);
}

TEST(Lock, NonRecursiveLockIsHeldDuringItsBody)
{
    MutexLock lock;
    // Taking it again from inside would wait forever; a try fails instead.
    const bool retaken = lock.perform([&] {
        // Only a successful try is undone, so perform() still releases exactly the one hold it
        // took.
        const bool taken = lock.tryLock();
        if (taken)
            lock.unlock();
        return taken;
    });
    EXPECT_FALSE(retaken);
}

TEST(LockedAccessProperty, ReadWaitsWhileAnotherThreadHoldsTheLock)
{
    auto lock = std::make_shared<RecursiveMutexLock>();
    const LockedAccessProperty<QString> text(QStringLiteral("before"), lock);
    std::atomic<bool> readFinished = false;
    QString seen;
    std::thread reader;
    // The reader starts while the lock is held, so its read cannot slip through first. It is
    // joined after perform() returns, because joining inside would wait for a reader that waits
    // for this lock.
    lock->perform([&] {
        reader = std::thread([&] {
            seen = text.wrappedValue();
            readFinished = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(readFinished);
    });
    reader.join();
    EXPECT_TRUE(readFinished);
    EXPECT_EQ(seen, QStringLiteral("before"));
}

TEST(LockedAccessProperty, ValuesSharingOneLockAndStepsUnderIt)
{
    auto lock = std::make_shared<RecursiveMutexLock>(QStringLiteral("com.halvard.data.loader.invalidation.1"));
    LockedAccessProperty<bool> invalidated(false, lock);
    LockedAccessProperty<int> count(0, lock);
    // A copy keeps using the same lock object, so it stays in step with the original's other
    // users.
    const LockedAccessProperty<int> copy = count;
    EXPECT_EQ(invalidated.lock(), count.lock());
    EXPECT_EQ(copy.lock(), lock);

    // Read-and-write steps under perform() of the shared recursive lock are
    // one step each, so no increment is lost.
    std::vector<std::thread> threads;
    // Four threads of 1000 steps must give exactly 4000. The property takes the shared lock again
    // inside perform(), which is why this lock has to be recursive.
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&] {
            for (int step = 0; step < 1000; ++step)
                lock->perform([&] { count.setWrappedValue(count.wrappedValue() + 1); });
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(count.wrappedValue(), 4000);

    invalidated.setWrappedValue(true);
    EXPECT_TRUE(invalidated.wrappedValue());
}

TEST(LockedAccessProperty, AbandonedInPlaceChangeStillStoresTheCopy)
{
    LockedAccessProperty<QStringList> locked(QStringList{QStringLiteral("a")}, std::make_shared<MutexLock>());
    SynchronizedProperty<QStringList> synchronized(QStringList{QStringLiteral("a")}, std::make_shared<MutexLock>());
    // Changes the list first and throws afterwards, so the tests can see whether the half-done
    // change is kept. It is: both lists read a, b, with no rollback.
    const auto abandonedChange = [](QStringList& list) {
        list.append(QStringLiteral("b"));
        throw StepFailed(1);
    };
    EXPECT_THROW(locked.modifyWrappedValue(abandonedChange), StepFailed);
    EXPECT_THROW(synchronized.modifyWrappedValue(abandonedChange), StepFailed);
    EXPECT_EQ(locked.wrappedValue(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(synchronized.wrappedValue(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));

    // Also proves that the lock was let go after the throw; a MutexLock still held would block
    // here for good.
    locked.modifyWrappedValue([](QStringList& list) { list.append(QStringLiteral("c")); });
    synchronized.modifyWrappedValue([](QStringList& list) { list.append(QStringLiteral("c")); });
    EXPECT_EQ(locked.wrappedValue().size(), 3);
    EXPECT_EQ(synchronized.wrappedValue().size(), 3);
}

TEST(SynchronizedProperty, ReadWaitsWhileTheLockIsHeld)
{
    auto lock = std::make_shared<MutexLock>();
    SynchronizedProperty<int> value(1, lock);
    std::atomic<bool> readFinished = false;
    // Taken before the reader exists, so the read is certain to find the lock held.
    lock->lock();
    std::thread reader([&] {
        EXPECT_EQ(value.wrappedValue(), 1);
        readFinished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(readFinished);
    lock->unlock();
    reader.join();
    EXPECT_TRUE(readFinished);
    value.setWrappedValue(2);
    EXPECT_EQ(value.wrappedValue(), 2);
}

TEST(AssertingSetter, AcceptsAFailingInitialValueAndPassingStores)
{
    // The condition asks for more than 0, yet the initial -1 is accepted: only stores are checked.
    // After that 5 passes, and 5 + 1 gives 6.
    AssertingSetter<int> positive([](const int& value) { return value > 0; }, -1);
    EXPECT_EQ(positive.wrappedValue(), -1);
    positive.setWrappedValue(5);
    EXPECT_EQ(positive.wrappedValue(), 5);
    positive.modifyWrappedValue([](int& value) { value += 1; });
    EXPECT_EQ(positive.wrappedValue(), 6);

    // An abandoned change is not checked: the process goes on.
    EXPECT_THROW(positive.modifyWrappedValue([](int& value) {
        value = -3;
        throw StepFailed(2);
    }),
                 StepFailed);
    // The value written before the throw stays, even though it does not meet the condition.
    EXPECT_EQ(positive.wrappedValue(), -3);
}

TEST(AssertingSetterDeathTest, StoringAFailingValueStopsTheProcess)
{
    // In this style the child process starts the test binary anew instead of going on from a bare
    // fork, which matters once the process has had other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AssertingSetter<int> positive([](const int& value) { return value > 0; }, 1);
    EXPECT_DEATH(positive.setWrappedValue(0), "Failed assertion undefined\\.");
    // Each death statement runs in a child process, so the parent's value is still 1 here whatever
    // the statement above stored.
    EXPECT_DEATH(positive.modifyWrappedValue([](int& value) { value = -1; }), "Failed assertion undefined\\.");
}

TEST(AssertingSetter, MainThreadValueIsReadFromAnyThread)
{
    AssertingSetter<int>::MainThread value(1);
    value.setWrappedValue(2);
    // Both stores happen on the main thread: 2, then 2 * 10 = 20, which the other thread reads
    // without being stopped.
    value.modifyWrappedValue([](int& stored) { stored *= 10; });
    int seen = 0;
    std::thread reader([&] { seen = value.wrappedValue(); });
    reader.join();
    EXPECT_EQ(seen, 20);
}

#ifndef QT_NO_DEBUG
TEST(AssertingSetterDeathTest, MainThreadValueStoredElsewhereStopsADebugBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AssertingSetter<int>::MainThread value(1);
    // The join belongs to the statement, so the child does not reach its end before the writer has
    // tried to store.
    EXPECT_DEATH(
        {
            std::thread writer([&] { value.setWrappedValue(2); });
            writer.join();
        },
        "HVCore/AssertingSetter");
}
#else
TEST(AssertingSetter, MainThreadValueStoredElsewhereIsKeptInAReleaseBuild)
{
    AssertingSetter<int>::MainThread value(1);
    // Without debug checks the store from another thread simply goes through.
    std::thread writer([&] { value.setWrappedValue(2); });
    writer.join();
    EXPECT_EQ(value.wrappedValue(), 2);
}
#endif
