/*
 * Maps an object's address to one of a fixed number of slots and runs work under that slot's lock.
 * The creation lock covers only finding or filling the slot; it is released before the body runs,
 * so long work in one slot doesn't hold up lookups for others.
 */
#include "HVCore/LockPool.h"

#include "HVCore/HVFatalError.h"

namespace {

// The pool's lock: forwards to the mutex made for its slot.
class PoolLock final : public LockPool::Lock
{
public:
    explicit PoolLock(std::unique_ptr<LockPool::Lock> lock) : m_lock(std::move(lock)) {}

    void runLocked(const std::function<void()>& body) override { m_lock->runLocked(body); }
    QString description() const override { return QStringLiteral("__Lock ") + m_lock->description(); }

private:
    std::unique_ptr<LockPool::Lock> m_lock;
};

// Spreads object addresses, which share their low bits through alignment,
// evenly over the slots.
qint64 identityHash(const void* object)
{
    quint64 value = quint64(reinterpret_cast<quintptr>(object));
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return qint64(value);
}

} // namespace

// The creation lock's name is built before `name` is moved from, because members are initialized
// in the order the class declares them.
LockPool::LockPool(qint64 poolSize, QString name, bool recursive)
    : m_lockCreatingLockName(name + QStringLiteral("_lock_creation")),
      m_isRecursive(recursive),
      m_name(std::move(name)),
      m_poolSize(poolSize)
{
    HVAssert([&] { return poolSize >= 1; }, QStringLiteral("a lock pool needs at least one slot"));
    m_locks.resize(poolSize);
}

LockPool& LockPool::shared()
{
    static LockPool pool(16, QStringLiteral("ZQLockPool.shared"), false);
    return pool;
}

std::shared_ptr<LockPool::Lock> LockPool::lock(const void* object)
{
    const qint64 hash = identityHash(object);
    const std::lock_guard guard(m_lockCreatingLock);
    // The hash may be negative. Taking the remainder first keeps std::abs within range: with 16
    // slots, -35 leaves -3 and gives slot 3.
    const qint64 index = std::abs(hash % m_poolSize);
    std::shared_ptr<Lock>& slot = m_locks[index];
    // Tested under the guard, so two threads can't make two locks for one slot.
    if (!slot) {
        const QString lockName = m_name + u'_' + QString::number(index);
        std::unique_ptr<Lock> platformLock;
        if (m_isRecursive)
            platformLock = std::make_unique<HVLockStandIn::NamedMutex<QRecursiveMutex>>(lockName);
        else
            platformLock = std::make_unique<HVLockStandIn::NamedMutex<QMutex>>(lockName);
        slot = std::make_shared<PoolLock>(std::move(platformLock));
    }
    return slot;
}

void LockPool::performLockedBlock(const void* object, const std::function<void()>& block)
{
    lock(object)->runLocked(block);
}
