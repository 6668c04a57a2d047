/*
 * Checks two pools: one that maps an object's address to one of a fixed number of locks, and one
 * that keeps retired instances for reuse up to a capacity. The lock tests compare the lock
 * pointers handed out and run bodies under them; the object tests count calls of the maker and of
 * the reuse callback.
 */
#include "HVCore/Concurrency/LockPool.h"
#include "HVCore/Concurrency/ObjectPool.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <set>
#include <stdexcept>

namespace {

struct Buffer
{
    int uses = 0;
};

} // namespace

TEST(LockPool, SameObjectSameLockAndNames)
{
    LockPool pool(16, QStringLiteral("test.pool"), false);
    int object = 0;
    const auto first = pool.lock(&object);
    EXPECT_EQ(pool.lock(&object), first);
    EXPECT_TRUE(first->description().startsWith(QStringLiteral("__Lock ")));
    EXPECT_EQ(pool.name(), QStringLiteral("test.pool"));
    EXPECT_EQ(pool.poolSize(), 16);
    EXPECT_FALSE(pool.isRecursive());

    // With one slot, different objects have to share its lock, and the description carries the
    // pool's name and the slot's index.
    LockPool single(1, QStringLiteral("single"), false);
    int other = 0;
    EXPECT_EQ(single.lock(&object), single.lock(&other));
    EXPECT_TRUE(single.lock(&object)->description().contains(QStringLiteral("single_0")));

    EXPECT_EQ(LockPool::shared().name(), QStringLiteral("ZQLockPool.shared"));
    EXPECT_EQ(LockPool::shared().poolSize(), 16);
    EXPECT_EQ(LockPool::shared().lockCreatingLockName(), QStringLiteral("ZQLockPool.shared_lock_creation"));
    EXPECT_FALSE(LockPool::shared().isRecursive());
    EXPECT_EQ(&LockPool::shared(), &LockPool::shared());
}

TEST(LockPool, SpreadsObjectsOverTheSlots)
{
    LockPool pool(16, QStringLiteral("spread"), false);
    // The objects stay alive through the loop, so no address comes up twice. 200 addresses are
    // expected to reach all 16 slots.
    std::vector<std::unique_ptr<int>> objects;
    std::set<Lock*> distinct;
    for (int index = 0; index < 200; ++index) {
        objects.push_back(std::make_unique<int>(index));
        distinct.insert(pool.lock(objects.back().get()).get());
    }
    EXPECT_EQ(distinct.size(), 16u);
}

TEST(LockPool, RecursivePoolRunsNestedBodiesAndReleasesOnFailure)
{
    LockPool pool(4, QStringLiteral("recursive"), true);
    int object = 0;
    bool innerRan = false;
    // Both calls name the same object and so the same lock; a pool that is not recursive would
    // wait for itself here.
    pool.performLockedBlock(&object, [&] { pool.performLockedBlock(&object, [&] { innerRan = true; }); });
    EXPECT_TRUE(innerRan);

    LockPool plain(4, QStringLiteral("plain"), false);
    EXPECT_THROW(plain.performLockedBlock(&object, [] { throw std::runtime_error("body failed"); }), std::runtime_error);
    bool ranAfterFailure = false;
    // Takes the same lock as the body that threw, so it would hang had the failure left it held.
    plain.performLockedBlock(&object, [&] { ranAfterFailure = true; });
    EXPECT_TRUE(ranAfterFailure);
}

TEST(LockPool, SerialisesThreadsOfOneObject)
{
    int object = 0;
    // A plain int on purpose: only the lock keeps the increments apart, and 4 threads of 10000
    // steps must give exactly 40000.
    int counter = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int index = 0; index < 4; ++index) {
        threads.emplace_back(QThread::create([&] {
            for (int step = 0; step < 10000; ++step)
                LockPool::shared().performLockedBlock(&object, [&] { ++counter; });
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(counter, 40000);
}

TEST(ObjectPool, ReusesRetiredInstancesUpToItsCapacity)
{
    int made = 0;
    int reused = 0;
    ObjectPool<Buffer> pool(
        2, [&] { ++made; return std::make_shared<Buffer>(); }, [&](const std::shared_ptr<Buffer>&) { ++reused; });
    const auto first = pool.get();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(reused, 0);
    pool.retire(first);
    // The retired instance comes back through the reuse callback, and the maker is not called
    // again.
    EXPECT_EQ(pool.get(), first);
    EXPECT_EQ(reused, 1);
    EXPECT_EQ(made, 1);

    // The only retired instance is out again, so both of these are newly made. Retiring all three
    // then exceeds the capacity of 2, and one is not kept.
    const auto second = pool.get();
    const auto third = pool.get();
    pool.retire(first);
    pool.retire(second);
    pool.retire(third);
    EXPECT_EQ(pool.retiredObjectCount(), 2);
    EXPECT_EQ(pool.trackedObjectCount(), 0);
    pool.printStatistics();

    // Retiring twice keeps one entry; a stranger is held when there is room.
    ObjectPool<Buffer> roomy(ObjectPool<Buffer>::Constants::defaultCapacity, [](const std::shared_ptr<Buffer>&) {});
    // Made outside the pool, which takes it all the same and later hands it out.
    const auto stranger = std::make_shared<Buffer>();
    roomy.retire(stranger);
    roomy.retire(stranger);
    EXPECT_EQ(roomy.retiredObjectCount(), 1);
    EXPECT_EQ(roomy.get(), stranger);
    EXPECT_EQ(roomy.capacity(), 16);
}

TEST(ObjectPool, CapacityZeroHoldsNothing)
{
    int made = 0;
    ObjectPool<Buffer> pool(
        0, [&] { ++made; return std::make_shared<Buffer>(); }, [](const std::shared_ptr<Buffer>&) {});
    const auto first = pool.get();
    pool.retire(first);
    const auto second = pool.get();
    // The test still holds the first buffer, so its address cannot be reused and the comparison is
    // meaningful.
    EXPECT_NE(first, second);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(pool.retiredObjectCount(), 0);
}
