#pragma once

#include "HVCore/Logging/HVLog.h"

#include <QString>

#include <concepts>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <typeinfo>
#include <unordered_set>

// A store of reusable instances of one class. get() hands out a held
// instance (calling the reuse callback) or a new one; retire() hands one back,
// and up to `capacity` handed-back instances are held for reuse. Takes no
// lock: use one pool from one thread at a time.
//
// Instances are shared objects; membership uses Hash and Equal, by default
// the identity of the instance.
template<typename T, typename Hash = std::hash<std::shared_ptr<T>>,
         typename Equal = std::equal_to<std::shared_ptr<T>>>
class ObjectPool final
{
public:
    using Object = std::shared_ptr<T>;

    struct Constants
    {
        static constexpr qint64 defaultCapacity = 16;
    };

    ObjectPool(qint64 capacity, std::function<Object()> initializer, std::function<void(const Object&)> reuseCallback)
        : m_capacity(capacity), m_initializer(std::move(initializer)), m_reuseCallback(std::move(reuseCallback))
    {
    }

    // For a type with a default constructor: new instances are made with it.
    ObjectPool(qint64 capacity, std::function<void(const Object&)> reuseCallback)
        requires std::default_initializable<T>
        : ObjectPool(capacity, [] { return std::make_shared<T>(); }, std::move(reuseCallback))
    {
    }

    Object get()
    {
        if (!m_retiredObjects.empty()) {
            Object object = *m_retiredObjects.begin();
            m_retiredObjects.erase(m_retiredObjects.begin());
            m_trackedObjects.insert(object);
            m_reuseCallback(object);
            return object;
        }
        Object object = m_initializer();
        m_trackedObjects.insert(object);
        return object;
    }

    void retire(const Object& object)
    {
        m_trackedObjects.erase(object);
        if (qint64(m_retiredObjects.size()) < m_capacity)
            m_retiredObjects.insert(object);
    }

    // Writes the type, the capacity and both counts to the session log.
    void printStatistics() const
    {
        HVLog(QStringLiteral("Object pool of ") + typeName() + u':');
        HVLog(QStringLiteral("Capacity: ") + QString::number(m_capacity));
        HVLog(QStringLiteral("Retired Object Count: ") + QString::number(m_retiredObjects.size()));
        HVLog(QStringLiteral("Tracked Object Count: ") + QString::number(m_trackedObjects.size()));
    }

    qint64 capacity() const { return m_capacity; }
    const std::function<Object()>& initializer() const { return m_initializer; }
    const std::function<void(const Object&)>& reuseCallback() const { return m_reuseCallback; }
    qsizetype retiredObjectCount() const { return qsizetype(m_retiredObjects.size()); }
    qsizetype trackedObjectCount() const { return qsizetype(m_trackedObjects.size()); }

private:
    // The type's name without its namespaces.
    static QString typeName()
    {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        const QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : typeid(T).name());
        return name.section(QStringLiteral("::"), -1);
    }

    std::unordered_set<Object, Hash, Equal> m_retiredObjects;
    std::unordered_set<Object, Hash, Equal> m_trackedObjects;
    qint64 m_capacity;
    std::function<Object()> m_initializer;
    std::function<void(const Object&)> m_reuseCallback;
};
