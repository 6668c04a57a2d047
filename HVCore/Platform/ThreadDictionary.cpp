#include "HVCore/Platform/ThreadDictionary.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace HV::Platform {

struct ThreadDictionary::Storage final
{
    mutable QMutex mutex;
    QHash<QString, std::any> values;
};

namespace {

struct Registry final
{
    QMutex mutex;
    std::unordered_map<QThread*, std::shared_ptr<ThreadDictionary>> dictionaries;
};

// Never destroyed: thread objects that outlive static destruction (the main
// thread's) keep their values, as a thread that never ends does.
Registry* registry()
{
    static Registry* const instance = new Registry();
    return instance;
}

bool isAdopted(QThread* thread)
{
    return std::string_view(typeid(*thread).name()).find("QAdoptedThread") != std::string_view::npos;
}

void release(QThread* thread)
{
    std::shared_ptr<ThreadDictionary> released;
    {
        Registry* threads = registry();
        const QMutexLocker locker(&threads->mutex);
        const auto found = threads->dictionaries.find(thread);
        if (found == threads->dictionaries.end())
            return;
        released = std::move(found->second);
        threads->dictionaries.erase(found);
    }
    // The values go here, outside the registry's lock.
}

} // namespace

std::shared_ptr<ThreadDictionary> ThreadDictionary::of(QThread* thread)
{
    HVAssert([thread] { return thread != nullptr; }, QStringLiteral("a thread dictionary needs a thread"));
    Registry* threads = registry();
    const QMutexLocker locker(&threads->mutex);
    std::shared_ptr<ThreadDictionary>& dictionary = threads->dictionaries[thread];
    if (!dictionary) {
        dictionary = std::make_shared<ThreadDictionary>();
        // No context object: these run on the thread that emits, the one
        // destroying the thread object or the one that is ending.
        QObject::connect(thread, &QObject::destroyed, [thread] { release(thread); });
        // Qt never destroys the objects of threads it adopted (threads not
        // started by QThread); for those, the end of the thread is when its
        // object is as good as gone.
        if (isAdopted(thread))
            QObject::connect(thread, &QThread::finished, [thread] { release(thread); });
    }
    return dictionary;
}

ThreadDictionary::ThreadDictionary() : m_storage(std::make_unique<Storage>()) {}

ThreadDictionary::~ThreadDictionary()
{
    QHash<QString, std::any> released;
    {
        const QMutexLocker locker(&m_storage->mutex);
        released.swap(m_storage->values);
    }
}

std::any ThreadDictionary::value(const QString& key) const
{
    const QMutexLocker locker(&m_storage->mutex);
    return m_storage->values.value(key);
}

void ThreadDictionary::setValue(const QString& key, std::any value)
{
    std::any replaced;
    {
        const QMutexLocker locker(&m_storage->mutex);
        std::any& slot = m_storage->values[key];
        replaced = std::exchange(slot, std::move(value));
    }
}

void ThreadDictionary::removeValue(const QString& key)
{
    std::any removed;
    {
        const QMutexLocker locker(&m_storage->mutex);
        removed = m_storage->values.take(key);
    }
}

} // namespace HV::Platform
