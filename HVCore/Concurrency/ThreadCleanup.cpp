/*
 * Ties clean-up work to the lifetime of an entry in a thread's dictionary. The first registration
 * stores a shared holder there, later ones append to it, and the holder's destructor runs the work
 * once the last reference goes.
 */
#include "HVCore/Concurrency/ThreadCleanup.h"

#include "HVCore/Platform/ThreadDictionary.h"

#include <QList>
#include <QString>

#include <memory>

namespace HV::Thread {

namespace {

// Runs its clean-ups when it is destroyed.
class CleanupHolder final
{
public:
    CleanupHolder() = default;
    CleanupHolder(const CleanupHolder&) = delete;
    CleanupHolder& operator=(const CleanupHolder&) = delete;
    // A clean-up must not throw: an exception leaving a destructor ends the program.
    ~CleanupHolder()
    {
        for (const std::function<void()>& cleanup : std::as_const(m_cleanups))
            cleanup();
    }

    void append(std::function<void()> cleanup) { m_cleanups.append(std::move(cleanup)); }

private:
    QList<std::function<void()>> m_cleanups;
};

using HolderReference = std::shared_ptr<CleanupHolder>;

} // namespace

void addThreadCleanup(QThread* thread, std::function<void()> cleanup)
{
    const std::shared_ptr<Platform::ThreadDictionary> dictionary = Platform::ThreadDictionary::of(thread);
    const QString key = QString::fromLatin1(cleanupsKey);
    const std::any stored = dictionary->value(key);
    HolderReference holder;
    if (const HolderReference* existing = std::any_cast<HolderReference>(&stored))
        holder = *existing;
    else {
        holder = std::make_shared<CleanupHolder>();
        dictionary->setValue(key, holder);
    }
    // The dictionary's entry shares this holder, so the addition needs no second setValue().
    holder->append(std::move(cleanup));
}

} // namespace HV::Thread
