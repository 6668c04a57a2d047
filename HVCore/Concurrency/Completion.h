#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace HV {

// A one-shot result that any number of coroutines await. The first
// complete() sets the value; later ones are ignored. Completing it resumes
// every waiter, in the order they began to wait, each in a later job on the
// main thread, never inside the caller, so the completing code runs to its
// end first; one that awaits it afterwards goes on at once. Copies share one
// state. Main thread only.
template<typename T>
class Completion
{
public:
    void complete(T value)
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        for (const std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); },
                                      Qt::QueuedConnection);
    }

    bool isCompleted() const { return m_state->value.has_value(); }

    auto operator co_await() const
    {
        struct Awaiter
        {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->value.has_value(); }
            void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
            T await_resume() const { return *state->value; }
        };
        return Awaiter{m_state};
    }

private:
    struct State
    {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace HV
