#pragma once

#include <type_traits>
#include <utility>

// Installs a process-wide hook (a factory, opener, detector or chooser) for
// the life of a test scope and puts back the one it replaced, so that the
// test binaries pass in any order and run whole. The setter is one that
// hands back the hook it replaces.
template<typename Hook>
class ScopedHook final
{
public:
    using Setter = Hook (*)(Hook);

    ScopedHook(Setter setter, std::type_identity_t<Hook> hook) : m_setter(setter), m_previous(setter(std::move(hook))) {}
    ~ScopedHook() { m_setter(std::move(m_previous)); }

    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Setter m_setter;
    Hook m_previous;
};
