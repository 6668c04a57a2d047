#pragma once

#include <QVersionNumber>

#include <memory>

namespace HV::ConditionalWeakReferenceDetail {

// The running system's version as major.minor.patch: the kernel release,
// whose numbers move with the features of the system. Read once per process.
QVersionNumber runningSystemVersion();

// True when the running system is at the given version or later, compared
// field by field, major first, over exactly three fields.
bool runningSystemIsAtLeast(const QVersionNumber& version);

} // namespace HV::ConditionalWeakReferenceDetail

// Holds an object strongly or weakly, chosen once at construction by
// comparing the running system's version with a given one; it never switches
// afterwards.
template<typename T>
class ConditionalWeakReference final
{
public:
    struct RequiresStrongReferenceSince final
    {
        QVersionNumber version;
    };
    struct RequiresWeakReferenceSince final
    {
        QVersionNumber version;
    };

    // Strong at the given version or later, weak before.
    ConditionalWeakReference(const std::shared_ptr<T>& object, RequiresStrongReferenceSince since)
    {
        if (HV::ConditionalWeakReferenceDetail::runningSystemIsAtLeast(since.version))
            m_strongReference = object;
        else
            m_weakReference = object;
    }

    // Weak at the given version or later, strong before.
    ConditionalWeakReference(const std::shared_ptr<T>& object, RequiresWeakReferenceSince since)
    {
        if (HV::ConditionalWeakReferenceDetail::runningSystemIsAtLeast(since.version))
            m_weakReference = object;
        else
            m_strongReference = object;
    }

    // The strong reference when held, else the weak one's object (nothing once
    // it is gone).
    std::shared_ptr<T> object() const { return m_strongReference ? m_strongReference : m_weakReference.lock(); }

    bool holdsStrongly() const { return m_strongReference != nullptr; }

private:
    std::shared_ptr<T> m_strongReference;
    std::weak_ptr<T> m_weakReference;
};
