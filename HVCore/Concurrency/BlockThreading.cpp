/*
 * Chooses between running an operation at once, waiting for the main thread and queueing to its
 * event loop, and makes deadlines from seconds. Queued operations run only once that loop
 * processes them.
 */
#include "HVCore/Concurrency/BlockThreading.h"

#include <cstdint>

namespace HV::DispatchQueue {

void onMain(Synchronisity synchronisity, std::function<void()> operation)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        operation();
        return;
    }
    const bool onMainThread = QThread::currentThread() == application->thread();
    switch (synchronisity) {
    case Synchronisity::synchronously:
        // The single argument selects the template overload in the header, so this does not
        // recurse; it blocks when needed and rethrows the operation's exception here.
        onMain(std::move(operation));
        return;
    case Synchronisity::asynchronously:
        QMetaObject::invokeMethod(application, std::move(operation), Qt::QueuedConnection);
        return;
    case Synchronisity::asynchronouslyOnNonmain:
        if (onMainThread)
            operation();
        else
            QMetaObject::invokeMethod(application, std::move(operation), Qt::QueuedConnection);
        return;
    }
}

} // namespace HV::DispatchQueue

namespace HV::DispatchTime {

QDeadlineTimer seconds(double seconds)
{
    const auto nanoseconds = static_cast<std::int64_t>(seconds * 1'000'000'000.0);
    return QDeadlineTimer::addNSecs(QDeadlineTimer::current(Qt::PreciseTimer), nanoseconds);
}

} // namespace HV::DispatchTime
