#include "HVCore/Concurrency/Observable.h"

#include "HVCore/Concurrency/BlockThreading.h"

namespace HV::Observable::Detail {

void scheduleDelivery(const std::shared_ptr<ObservationState>& state)
{
    if (state->finished || state->deliveryPending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state] {
            state->deliveryPending = false;
            if (state->finished)
                return;
            if (state->cancelled) {
                finish(state);
                return;
            }
            // A copy, so that an action that ends its own observation does
            // not destroy the callable it runs in.
            std::function<bool()> deliver = state->deliver;
            if (!deliver())
                finish(state);
        },
        Qt::QueuedConnection);
}

void finish(const std::shared_ptr<ObservationState>& state)
{
    if (state->finished.exchange(true))
        return;
    QObject::disconnect(state->changeConnection);
    QObject::disconnect(state->destroyedConnection);
    // The callable holds the getter and action; let them go with the end.
    state->deliver = nullptr;
}

void cancel(const std::shared_ptr<ObservationState>& state)
{
    state->cancelled = true;
    HV::DispatchQueue::onMain(HV::DispatchQueue::Synchronisity::asynchronouslyOnNonmain, [state] { finish(state); });
}

} // namespace HV::Observable::Detail
