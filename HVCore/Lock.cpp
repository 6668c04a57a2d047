/*
 * Reads and changes the names of both lock kinds under m_nameMutex; name() returns a copy, so
 * nothing refers to the guarded text afterwards.
 */
#include "HVCore/Lock.h"

std::optional<QString> MutexLock::name() const
{
    const QMutexLocker locker(&m_nameMutex);
    return m_name;
}

void MutexLock::setName(std::optional<QString> name)
{
    const QMutexLocker locker(&m_nameMutex);
    m_name = std::move(name);
}

std::optional<QString> RecursiveMutexLock::name() const
{
    const QMutexLocker locker(&m_nameMutex);
    return m_name;
}

void RecursiveMutexLock::setName(std::optional<QString> name)
{
    const QMutexLocker locker(&m_nameMutex);
    m_name = std::move(name);
}
