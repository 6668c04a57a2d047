#pragma once

#include "HVCore/LockStandIn.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

// A fixed number of lock slots shared by any number of objects: an object is
// mapped to a slot by its address, and the slot's lock is made on first use.
// Distinct objects of one slot share its lock. With a pool that is not
// recursive, a thread holding the lock of one object must not ask for the
// lock of another object of the same slot, nor of the same object again.
// Safe to use from any thread.
class LockPool final
{
public:
    using Lock = HVLockStandIn::Lock;

    // A pool of at least one slot; its locks are named `name`, "_" and the
    // slot index.
    LockPool(qint64 poolSize, QString name, bool recursive);

    // The process-wide pool: 16 slots named "ZQLockPool.shared", not recursive.
    static LockPool& shared();

    // The lock of the object's slot, made when the slot is still empty. The
    // same object always gets the same lock.
    std::shared_ptr<Lock> lock(const void* object);
    // Runs the body under the lock of the object's slot.
    void performLockedBlock(const void* object, const std::function<void()>& block);

    bool isRecursive() const { return m_isRecursive; }
    const QString& name() const { return m_name; }
    qint64 poolSize() const { return m_poolSize; }

private:
    // Guards the slots; named after the pool followed by "_lock_creation".
    std::mutex m_lockCreatingLock;
    QString m_lockCreatingLockName;
    QList<std::shared_ptr<Lock>> m_locks;
    bool m_isRecursive;
    QString m_name;
    qint64 m_poolSize;
};
