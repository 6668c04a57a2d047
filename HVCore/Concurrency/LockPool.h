#pragma once

#include "HVCore/Concurrency/Lock.h"

#include <QList>
#include <QString>

#include <memory>

// A fixed number of lock slots shared by any number of objects: an object is
// mapped to a slot by its address, and the slot's lock is made on first use.
// Distinct objects of one slot share its lock. With a pool that is not
// recursive, a thread holding the lock of one object must not ask for the
// lock of another object of the same slot, nor of the same object again.
// Safe to use from any thread.
class LockPool final
{
public:
    // The lock of a slot: forwards to the plain or recursive lock made for
    // the slot, which carries the slot's name.
    class PoolLock final : public Lock
    {
    public:
        explicit PoolLock(std::unique_ptr<NamedLock> lock) : m_lock(std::move(lock)) {}

        void runLocked(const std::function<void()>& body) override { m_lock->runLocked(body); }
        // "__Lock " followed by the kind and name of the wrapped lock.
        QString description() const;

    private:
        std::unique_ptr<NamedLock> m_lock;
    };

    // A pool of at least one slot; its locks are named `name`, "_" and the
    // slot index.
    LockPool(qint64 poolSize, QString name, bool recursive);

    // The process-wide pool: 16 slots named "ZQLockPool.shared", not recursive.
    static LockPool& shared();

    // The lock of the object's slot, made when the slot is still empty. The
    // same object always gets the same lock.
    std::shared_ptr<PoolLock> lock(const void* object);
    // Runs the body under the lock of the object's slot.
    void performLockedBlock(const void* object, const std::function<void()>& block);

    bool isRecursive() const { return m_isRecursive; }
    std::optional<QString> lockCreatingLockName() const { return m_lockCreatingLock.name(); }
    const QString& name() const { return m_name; }
    qint64 poolSize() const { return m_poolSize; }

private:
    // Guards the slots; named after the pool followed by "_lock_creation".
    MutexLock m_lockCreatingLock;
    QList<std::shared_ptr<PoolLock>> m_locks;
    bool m_isRecursive;
    QString m_name;
    qint64 m_poolSize;
};
