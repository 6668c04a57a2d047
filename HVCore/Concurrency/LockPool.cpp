/*
 * Maps an object's address to one of a fixed set of locks. lock() hashes the address, reduces the
 * hash to a slot index and fills an empty slot while holding the creation lock.
 * performLockedBlock() then runs its block under the slot's own lock.
 */
#include "HVCore/Concurrency/LockPool.h"

#include "HVCore/Logging/HVFatalError.h"

#include <mutex>

namespace {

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

// m_lockCreatingLock is declared before m_name, so it copies the name before the move empties the
// parameter.
LockPool::LockPool(qint64 poolSize, QString name, bool recursive)
    : m_lockCreatingLock(name + QStringLiteral("_lock_creation")),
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

QString LockPool::PoolLock::description() const
{
    const bool isRecursive = dynamic_cast<const RecursiveMutexLock*>(m_lock.get()) != nullptr;
    return QStringLiteral("__Lock <%1>{name = %2}")
        .arg(isRecursive ? QStringLiteral("RecursiveMutexLock") : QStringLiteral("MutexLock"),
             m_lock->name().value_or(QStringLiteral("(null)")));
}

std::shared_ptr<LockPool::PoolLock> LockPool::lock(const void* object)
{
    const qint64 hash = identityHash(object);
    const std::lock_guard guard(m_lockCreatingLock);
    // The remainder keeps the sign of the hash: with 16 slots, a hash of -35 gives -3 and so slot
    // 3. Taking the absolute value after the remainder also keeps the smallest qint64 from
    // overflowing.
    const qint64 index = std::abs(hash % m_poolSize);
    std::shared_ptr<PoolLock>& slot = m_locks[index];
    if (!slot) {
        const QString lockName = m_name + u'_' + QString::number(index);
        std::unique_ptr<NamedLock> platformLock;
        if (m_isRecursive)
            platformLock = std::make_unique<RecursiveMutexLock>(lockName);
        else
            platformLock = std::make_unique<MutexLock>(lockName);
        slot = std::make_shared<PoolLock>(std::move(platformLock));
    }
    return slot;
}

void LockPool::performLockedBlock(const void* object, const std::function<void()>& block)
{
    // The creation lock is already released when the block starts, so a long block does not hold
    // up lookups of other slots.
    lock(object)->runLocked(block);
}
