#pragma once

#include "HVCore/Concurrency/Lock.h"
#include "HVCore/Concurrency/PropertyModification.h"

#include <memory>
#include <utility>

// One value whose every read and write runs under a lock given at
// construction. Copies share the lock, and one lock may guard any number of
// values.
//
// An in-place change is two steps under the lock, a read and a write-back,
// with the lock free while the change runs; a change that must be one step
// runs inside perform() of a recursive lock.
template<typename Value>
class LockedAccessProperty final
{
public:
    LockedAccessProperty(Value wrappedValue, std::shared_ptr<Lock> lock)
        : m_wrappedValue(std::move(wrappedValue)), m_lock(std::move(lock))
    {
    }

    Value wrappedValue() const
    {
        return m_lock->perform([this] { return m_wrappedValue; });
    }

    void setWrappedValue(Value value)
    {
        m_lock->perform([&] { m_wrappedValue = std::move(value); });
    }

    // Changes a copy outside the lock and stores it back, also when the
    // change throws (the copy is stored in its state at that point).
    template<typename Change>
    void modifyWrappedValue(Change&& change)
    {
        HV::modifyByCopy(*this, std::forward<Change>(change));
    }

    const std::shared_ptr<Lock>& lock() const { return m_lock; }

private:
    Value m_wrappedValue;
    std::shared_ptr<Lock> m_lock;
};
