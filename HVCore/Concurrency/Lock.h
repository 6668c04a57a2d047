#pragma once

#include <QMutex>
#include <QRecursiveMutex>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// A lock that runs a body while held. The lock is released on every path out
// of the body, also when the body throws; the exception reaches the caller
// unchanged.
class Lock
{
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    virtual ~Lock() = default;

    // Acquires the lock, runs the body and releases the lock whether the body
    // returned or threw.
    virtual void runLocked(const std::function<void()>& body) = 0;

    // Runs the body under the lock and returns its result. This is the call
    // to use; it behaves the same on every kind of lock.
    template<typename Body>
    auto perform(Body&& body) -> std::invoke_result_t<Body&>
    {
        using Result = std::invoke_result_t<Body&>;
        if constexpr (std::is_void_v<Result>) {
            runLocked([&] { body(); });
        } else {
            std::optional<Result> result;
            runLocked([&] { result.emplace(body()); });
            return std::move(*result);
        }
    }
};

// A lock that carries a name, for logs and debugging.
class NamedLock : public Lock
{
public:
    virtual std::optional<QString> name() const = 0;
    virtual void setName(std::optional<QString> name) = 0;
};

// A lock over a Qt mutex, with a name of its own guarded apart from it.
template<typename Mutex>
class MutexNamedLock final : public NamedLock
{
public:
    MutexNamedLock() = default;
    explicit MutexNamedLock(QString name) : m_name(std::move(name)) {}

    void runLocked(const std::function<void()>& body) override
    {
        const QMutexLocker locker(&m_mutex);
        body();
    }

    std::optional<QString> name() const override
    {
        const QMutexLocker locker(&m_nameMutex);
        return m_name;
    }

    void setName(std::optional<QString> name) override
    {
        const QMutexLocker locker(&m_nameMutex);
        m_name = std::move(name);
    }

    // Direct use, for code that holds the lock with a std::lock_guard.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool tryLock() { return m_mutex.tryLock(); }

private:
    Mutex m_mutex;
    mutable QMutex m_nameMutex;
    std::optional<QString> m_name;
};

// A non-recursive lock: a thread that holds it must not take it again.
using MutexLock = MutexNamedLock<QMutex>;

// A recursive lock: the thread that holds it may take it again.
using RecursiveMutexLock = MutexNamedLock<QRecursiveMutex>;
