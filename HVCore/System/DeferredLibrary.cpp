#include "HVCore/System/DeferredLibrary.h"

#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

DeferredLibrary::DeferredLibrary(QString fileName, const void* neighbour)
    : m_fileName(std::move(fileName)), m_neighbour(neighbour)
{}

QString DeferredLibrary::path() const
{
    Dl_info info{};
    link_map* object = nullptr;
    if (m_neighbour == nullptr
        || dladdr1(m_neighbour, &info, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) == 0
        || info.dli_fname == nullptr)
        return m_fileName;
    QString file = QFile::decodeName(info.dli_fname);
    // The loader names the program (the object without a name of its own)
    // by the path it was started with, which may be relative to a folder the
    // program has left since: its file is the one /proc names.
    if (object != nullptr && object->l_name != nullptr && object->l_name[0] == '\0') {
        if (const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe")); !program.isEmpty())
            file = program;
    }
    return QFileInfo(file).absoluteDir().filePath(m_fileName);
}

void DeferredLibrary::load()
{
    std::call_once(m_loaded, [this] {
        const QString location = path();
        m_handle = dlopen(QFile::encodeName(location).constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr) {
            const char* error = dlerror();
            const QString reason = error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
            HVLog([&] { return QStringLiteral("Cannot load ") + location + QStringLiteral(": ") + reason; });
        }
    });
}

void* DeferredLibrary::resolve(const char* symbol)
{
    load();
    if (m_handle == nullptr) {
        m_missedSymbol = true;
        return nullptr;
    }
    void* address = dlsym(m_handle, symbol);
    if (address == nullptr) {
        m_missedSymbol = true;
        HVLog([&] {
            return QStringLiteral("The library ") + m_fileName + QStringLiteral(" has no ") + QString::fromLatin1(symbol);
        });
    }
    return address;
}
