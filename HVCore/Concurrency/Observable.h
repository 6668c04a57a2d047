#pragma once

#include "HVCore/Logging/HVFatalError.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Following a property of a model object.
//
// A model is a QObject that signals each change of an observable property,
// one signal per property:
//
//     class Counter : public QObject {
//         Q_OBJECT
//     public:
//         int value() const;
//         void setValue(int value);   // emits valueChanged() when it changes
//     Q_SIGNALS:
//         void valueChanged();
//     };
//
//     auto observation = HV::Observable::observe(counter, &Counter::valueChanged, &Counter::value,
//                                                [](Counter* counter, int value) { ... });
//
// The action runs on the main thread: once with the current value on the
// main thread's next turn after observe(), then once after each turn in which
// the property changed, with the value of that moment (changes within one
// turn coalesce into one call). The observation ends when the object is
// destroyed or the observation is cancelled; the action is not called
// afterwards. Dropping the returned handle does not end it.

namespace HV::Observable {

namespace Detail {

// Shared by the handle and the connections that carry one observation.
struct ObservationState final
{
    std::atomic<bool> cancelled = false;
    std::atomic<bool> finished = false;
    std::atomic<bool> deliveryPending = false;

    // Touched on the main thread only.
    std::function<bool()> deliver; // false once the object is gone
    QMetaObject::Connection changeConnection;
    QMetaObject::Connection destroyedConnection;
};

// Queues one delivery unless one is already waiting. Any thread.
void scheduleDelivery(const std::shared_ptr<ObservationState>& state);
// Ends the observation. Main thread.
void finish(const std::shared_ptr<ObservationState>& state);
// Ends the observation from any thread.
void cancel(const std::shared_ptr<ObservationState>& state);

} // namespace Detail

// The handle of one observation.
class Observation final
{
public:
    Observation() = default;
    explicit Observation(std::shared_ptr<Detail::ObservationState> state) : m_state(std::move(state)) {}

    // Ends the observation: the action is not called again. Any thread; a
    // second call does nothing.
    void cancel() const
    {
        if (m_state)
            Detail::cancel(m_state);
    }

    bool isCancelled() const { return m_state && m_state->cancelled; }
    // True once the observation has ended, by cancellation or because the
    // object was destroyed.
    bool isFinished() const { return !m_state || m_state->finished; }

private:
    std::shared_ptr<Detail::ObservationState> m_state;
};

// Follows the property that `getter` reads and `changeSignal` announces.
// The getter is a member function or any callable taking the object; the
// action takes the object and the value, must not throw and always runs on
// the main thread. May be called from any thread.
template<typename Object, typename Signal, typename Getter, typename Action>
    requires std::is_base_of_v<QObject, Object> && std::invocable<Getter&, Object*>
             && std::invocable<Action&, Object*, std::invoke_result_t<Getter&, Object*>>
Observation observe(Object* object, Signal changeSignal, Getter getter, Action action)
{
    QCoreApplication* application = QCoreApplication::instance();
    HVAssert([&] { return application != nullptr && object != nullptr; },
             QStringLiteral("observation needs an object and the application's event loop"));

    auto state = std::make_shared<Detail::ObservationState>();
    state->deliver = [object = QPointer<Object>(object), getter = std::move(getter),
                      action = std::move(action)]() mutable {
        Object* strongObject = object.data();
        if (strongObject == nullptr)
            return false;
        action(strongObject, std::invoke(getter, strongObject));
        return true;
    };
    std::weak_ptr<Detail::ObservationState> weakState = state;
    state->changeConnection = QObject::connect(object, changeSignal, application, [weakState] {
        if (std::shared_ptr<Detail::ObservationState> strongState = weakState.lock())
            Detail::scheduleDelivery(strongState);
    });
    // Runs on the thread that destroys the object; the end itself happens on
    // the main thread.
    state->destroyedConnection = QObject::connect(object, &QObject::destroyed, application, [weakState] {
        if (std::shared_ptr<Detail::ObservationState> strongState = weakState.lock())
            Detail::finish(strongState);
    });
    Detail::scheduleDelivery(state);
    return Observation(state);
}

} // namespace HV::Observable
