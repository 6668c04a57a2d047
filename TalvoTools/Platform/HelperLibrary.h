#pragma once

#include "HVCore/System/DeferredLibrary.h"

#include <QString>

#include <mutex>

// The line and the cause of a library at the path that cannot be loaded.
void reportUnavailableHelperLibrary(const QString& path);
// The cause's sentence: "The library “libTalvoToolsPDF.so” that this action
// needs cannot be loaded."
QString unavailableHelperLibraryMessage(const QString& path);

// One of the helper's own libraries, beside the program, loaded when an
// action first needs it (DeferredLibrary): those that bring Tesseract,
// espeak-ng and pocketsphinx, libqpdf and QtPdf, LibRaw along, none of which
// a picture conversion calls, so that its start costs no loading of them.
// Each library exports one function with C linkage that hands back its table
// of functions (`Functions`, declared in its entry header); no function of a
// table throws. Any thread.
template<typename Functions>
class HelperLibrary final
{
public:
    // `neighbour`: an address in the helper's own code.
    HelperLibrary(QString fileName, const char* symbol, const void* neighbour)
        : m_library(std::move(fileName), neighbour), m_symbol(symbol)
    {
    }

    // The table, loading the library on the first call; null when it cannot
    // be loaded, after a line that names it, which also becomes the cause
    // of the action's failure.
    const Functions* functions()
    {
        std::call_once(m_resolved, [this] {
            using Entry = const Functions* (*)();
            const Entry entry = deferredFunction<Entry>(m_library, m_symbol);
            m_functions = entry ? entry() : nullptr;
            if (!m_functions)
                reportUnavailableHelperLibrary(m_library.path());
        });
        return m_functions;
    }

private:
    DeferredLibrary m_library;
    const char* m_symbol;
    std::once_flag m_resolved;
    const Functions* m_functions = nullptr;
};

