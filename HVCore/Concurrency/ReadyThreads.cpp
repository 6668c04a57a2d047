#include "HVCore/Concurrency/ReadyThreads.h"

#include <QSemaphore>

#include <memory>

namespace HV::ReadyThreads {

void keep(QThreadPool& pool, int count)
{
    pool.setExpiryTimeout(-1);
    pool.setMaxThreadCount(count);
    // Each task holds its thread until all have one: the pool then has made
    // as many threads as tasks.
    auto running = std::make_shared<QSemaphore>();
    auto released = std::make_shared<QSemaphore>();
    for (int index = 0; index < count; ++index) {
        pool.start([running, released] {
            running->release();
            released->acquire();
        });
    }
    running->acquire(count);
    released->release(count);
}

} // namespace HV::ReadyThreads
