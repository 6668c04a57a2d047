#pragma once

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

// What a task ended with: its value or the exception it threw.
template<typename T>
struct TaskOutcome
{
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;

    // The thrown exception as an E, or nothing when it was none or another.
    template<typename E>
    std::optional<E> errorAs() const
    {
        if (!error)
            return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E& thrown) {
            return thrown;
        } catch (...) {
            return std::nullopt;
        }
    }
};

namespace TaskAwaiting {

template<typename T>
QCoro::Task<> runInto(QCoro::Task<T> task, TaskOutcome<T>* outcome, QEventLoop* loop)
{
    try {
        outcome->value = co_await task;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
    loop->quit();
}

} // namespace TaskAwaiting

// Runs the event loop until the task ends (at most the given time, so that a
// fault shows as a failure rather than a hang).
template<typename T>
TaskOutcome<T> awaitTask(QCoro::Task<T> task, int limitMilliseconds = 30000)
{
    QEventLoop loop;
    TaskOutcome<T> outcome;
    QCoro::Task<> runner = TaskAwaiting::runInto(std::move(task), &outcome, &loop);
    if (!outcome.finished) {
        QTimer::singleShot(limitMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return outcome;
}
