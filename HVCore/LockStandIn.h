#pragma once

// STAND-IN: a minimal form of the library's lock vocabulary (the Lock
// interface and the plain and recursive named mutexes), used by LockPool
// until the real one lands. Replace with it and delete this file.

#include <QMutex>
#include <QRecursiveMutex>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace HVLockStandIn {

// Runs a body while holding the lock; the lock is released also when the
// body throws, and the exception passes on unchanged.
class Lock
{
public:
    virtual ~Lock() = default;
    virtual void runLocked(const std::function<void()>& body) = 0;
    virtual QString description() const = 0;

    template<typename Body>
    auto perform(Body&& body) -> decltype(body())
    {
        using Result = decltype(body());
        if constexpr (std::is_void_v<Result>) {
            runLocked(std::forward<Body>(body));
        } else {
            std::optional<Result> result;
            runLocked([&] { result.emplace(body()); });
            return std::move(*result);
        }
    }
};

// A non-recursive (`recursive` false) or recursive mutex with a name.
template<typename Mutex>
class NamedMutex final : public Lock
{
public:
    explicit NamedMutex(QString name) : m_name(std::move(name)) {}

    void runLocked(const std::function<void()>& body) override
    {
        const std::lock_guard guard(m_mutex);
        body();
    }
    QString description() const override
    {
        const QString kind = std::is_same_v<Mutex, QRecursiveMutex> ? QStringLiteral("RecursiveLock")
                                                                     : QStringLiteral("Lock");
        return QStringLiteral("<%1>{name = %2}").arg(kind, m_name);
    }
    const QString& name() const { return m_name; }

private:
    Mutex m_mutex;
    QString m_name;
};

} // namespace HVLockStandIn
