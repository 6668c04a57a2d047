#pragma once

#include "HVCore/Concurrency/Lock.h"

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
    // change throws.
    template<typename Change>
    void modifyWrappedValue(Change&& change)
    {
        Value copy = wrappedValue();
        try {
            change(copy);
        } catch (...) {
            setWrappedValue(std::move(copy));
            throw;
        }
        setWrappedValue(std::move(copy));
    }

private:
    std::shared_ptr<MutexLock> m_lock;
    Value m_wrappedValue;
};
