#pragma once

#include <QString>

#include <atomic>
#include <mutex>

// A shared library of this code base that a program loads when it first
// needs it instead of at its start: a library that brings large third-party
// libraries along (libvips and its hundred) costs every start the dynamic
// loader's time for them, and most runs never call into it.
//
// The library is looked for in the folder of the library or program that
// holds `neighbour` (an address in the caller's own code), so that a build
// folder and an installation find it the same way; a program's folder is
// that of its file, also when it was started by a relative path and has
// changed its working folder since. A library of the system
// is named by its soname alone and found by the loader's own search. It is
// loaded once, with its symbols bound at once and kept to itself, and stays
// loaded. Any thread.
class DeferredLibrary final
{
public:
    DeferredLibrary(QString fileName, const void* neighbour);
    // A library of the system ("libcrypto.so.3").
    explicit DeferredLibrary(QString soname) : DeferredLibrary(std::move(soname), nullptr) {}
    DeferredLibrary(const DeferredLibrary&) = delete;
    DeferredLibrary& operator=(const DeferredLibrary&) = delete;

    // The address of `symbol`, loading the library on the first call; null
    // when the library cannot be loaded or lacks the symbol (logged, the
    // library's failure once).
    void* resolve(const char* symbol);
    // Whether the library loaded and had every symbol asked of it so far:
    // a set of entries resolved together is usable as a whole.
    bool hasEverySymbolAsked() const { return !m_missedSymbol; }

    // Where the library is looked for.
    QString path() const;

private:
    void load();

    QString m_fileName;
    const void* m_neighbour;
    std::once_flag m_loaded;
    void* m_handle = nullptr;
    std::atomic<bool> m_missedSymbol = false;
};

// A function of a deferred library, resolved on the first call: the
// function's type and its symbol, exported with C linkage by the library.
template<typename Function>
Function deferredFunction(DeferredLibrary& library, const char* symbol)
{
    return reinterpret_cast<Function>(library.resolve(symbol));
}

// A member that stands for a function of a deferred library, declared with
// the function's own type from the library's header (so that the call is
// checked against it), resolved when the member is made:
// `HV_DEFERRED_FUNCTION(library(), EVP_CIPHER_fetch);`.
#define HV_DEFERRED_FUNCTION(library, function) \
    decltype(&::function) function = deferredFunction<decltype(&::function)>(library, #function)

// The entries of a deferred library, made once: `Entries` has a static
// `library()` and one HV_DEFERRED_FUNCTION member for each function it
// calls. Nothing when the library cannot be loaded or lacks one of them.
template<typename Entries>
const Entries* deferredEntries()
{
    static const Entries entries;
    return Entries::library().hasEverySymbolAsked() ? &entries : nullptr;
}
