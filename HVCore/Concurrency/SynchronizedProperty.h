#pragma once

#include "HVCore/Concurrency/Lock.h"
#include "HVCore/Concurrency/PropertyModification.h"

#include <memory>
#include <mutex>
#include <utility>

// One value guarded by a non-recursive lock held directly. A thread that
// holds the lock must not read or write the value: it would wait on itself.
template<typename Value>
class SynchronizedProperty final
{
public:
    SynchronizedProperty(Value value, std::shared_ptr<MutexLock> lock)
        : m_lock(std::move(lock)), m_wrappedValue(std::move(value))
    {
    }

    Value wrappedValue() const
    {
        const std::lock_guard guard(*m_lock);
        return m_wrappedValue;
    }

    void setWrappedValue(Value value)
    {
        const std::lock_guard guard(*m_lock);
        m_wrappedValue = std::move(value);
    }

    // Changes a copy outside the lock and stores it back, also when the
    // change throws (the copy is stored in its state at that point).
    template<typename Change>
    void modifyWrappedValue(Change&& change)
    {
        HV::modifyByCopy(*this, std::forward<Change>(change));
    }

private:
    std::shared_ptr<MutexLock> m_lock;
    Value m_wrappedValue;
};
