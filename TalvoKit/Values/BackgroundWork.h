#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace BackgroundWorkDetail {

template<typename Result>
QCoro::Task<Result> awaitFuture(QFuture<Result> future)
{
    co_return co_await future;
}

} // namespace BackgroundWorkDetail

// Runs the work on the shared thread pool and resumes the awaiting coroutine
// on its own thread with the result; an exception thrown by the work is
// thrown to the awaiting coroutine. (Not a coroutine itself, so the work is
// never a coroutine parameter.)
template<typename Work, typename Result = std::invoke_result_t<Work&>>
QCoro::Task<Result> runInBackground(Work work)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return BackgroundWorkDetail::awaitFuture(std::move(future));
}
