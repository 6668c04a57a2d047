#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Running work on the main thread, which is the thread of the application
// object and its event loop.
//
// Without an application object there is no main event loop to hand work to:
// every form then runs the operation at once on the calling thread, so early
// start-up code and fatal-error reporting never wait on a loop that does not
// exist.

namespace HV::Thread {

// True on the thread of the application object; false when there is none.
inline bool isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

} // namespace HV::Thread

namespace HV::DispatchQueue {

// How an operation without result is handed to the main thread.
enum class Synchronisity {
    // Run on the main thread and wait for it: at once when already there,
    // otherwise queued to the main thread while the caller blocks.
    synchronously,
    // Always queued to the main thread; the call returns before it runs, also
    // when called on the main thread.
    asynchronously,
    // At once when called on the main thread; otherwise queued to the main
    // thread without waiting.
    asynchronouslyOnNonmain,
};

inline size_t qHash(Synchronisity value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

// Runs the operation on the main thread and returns its value. From another
// thread the caller blocks until the main thread has run it; the caller must
// hold nothing the main thread waits for. An exception thrown by the
// operation reaches the caller.
template<typename Operation>
auto onMain(Operation&& operation) -> std::invoke_result_t<Operation&>
{
    using Result = std::invoke_result_t<Operation&>;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread())
        return operation();

    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            application,
            [&] {
                try {
                    operation();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            application,
            [&] {
                try {
                    result.emplace(operation());
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

// Hands an operation without result to the main thread in the chosen manner.
void onMain(Synchronisity synchronisity, std::function<void()> operation);

} // namespace HV::DispatchQueue

namespace HV::DispatchTime {

// A deadline the given number of seconds from now, counted in whole
// nanoseconds (a fraction of a nanosecond is dropped). The seconds must be
// finite and fit about 292 years.
QDeadlineTimer seconds(double seconds);

} // namespace HV::DispatchTime
