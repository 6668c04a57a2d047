#include "HVCore/Concurrency/ReadyThreads.h"
#include "HVCore/tests/ScopedDescriptorShortage.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

// A pool kept ready runs its work on the threads it made at the start, also
// while the process has no descriptor left, where a thread started then
// would end the process. Its threads run side by side.
TEST(ReadyThreads, APoolKeptReadyRunsItsWorkWithNoDescriptorLeft)
{
    QThreadPool pool;
    HV::ReadyThreads::keep(pool, 3);
    EXPECT_EQ(pool.maxThreadCount(), 3);
    EXPECT_EQ(pool.expiryTimeout(), -1);

    QSemaphore arrived;
    QSemaphore gate;
    {
        const ScopedDescriptorShortage shortage(0);
        for (int index = 0; index < 3; ++index) {
            pool.start([&] {
                arrived.release();
                gate.acquire();
            });
        }
        // All three at once: each on a thread of its own.
        EXPECT_TRUE(arrived.tryAcquire(3, 60000));
        gate.release(3);
    }
    pool.waitForDone();
}
