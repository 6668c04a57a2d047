#pragma once

#include <memory>
#include <utility>

// A box that refers to one object without keeping it alive. A read gives a
// strong reference or nothing once the object has been destroyed; it is safe
// against the object being destroyed on another thread.
template<typename T>
class WeakReference final
{
public:
    WeakReference() = default;
    explicit WeakReference(const std::shared_ptr<T>& objectValue) : m_objectValue(objectValue) {}

    std::shared_ptr<T> objectValue() const { return m_objectValue.lock(); }
    void setObjectValue(const std::shared_ptr<T>& objectValue) { m_objectValue = objectValue; }

private:
    std::weak_ptr<T> m_objectValue;
};
