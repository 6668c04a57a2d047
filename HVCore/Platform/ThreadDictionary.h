#pragma once

#include <QString>

#include <any>
#include <memory>

class QThread;

namespace HV::Platform {

// A key/value store of one thread object, created on first use. It lives as
// long as its QThread object: when that object is destroyed, the store and
// its values are destroyed on the thread that destroys it. A thread that Qt
// adopted (one not started by QThread) keeps its object after it ends; its
// store goes when the thread ends, on that thread. Values are released outside the
// store's lock, so a value's destructor may use the store again.
class ThreadDictionary final
{
public:
    // The store of the given thread.
    static std::shared_ptr<ThreadDictionary> of(QThread* thread);

    ThreadDictionary();
    ThreadDictionary(const ThreadDictionary&) = delete;
    ThreadDictionary& operator=(const ThreadDictionary&) = delete;
    ~ThreadDictionary();

    // An empty value when nothing is stored under the key.
    std::any value(const QString& key) const;
    void setValue(const QString& key, std::any value);
    void removeValue(const QString& key);

private:
    struct Storage;
    std::unique_ptr<Storage> m_storage;
};

} // namespace HV::Platform
