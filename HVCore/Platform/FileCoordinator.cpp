/*
 * Grants reads and writes of paths through one process-wide list of requests. A coordinate call
 * turns its URL into a clean absolute path, queues it, blocks until no earlier request conflicts,
 * and runs the accessor on the calling thread. The Grant object removes the request when the
 * accessor returns or throws, which wakes the waiting threads to look again.
 */
#include "HVCore/Platform/FileCoordinator.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QWaitCondition>

#include <cstdint>
#include <list>
#include <utility>

namespace HV::Platform {

namespace {

// One request, waiting or granted.
struct Access final
{
    QString path;
    bool writes = false;
    bool granted = false;
};

// The slash test keeps /a/bc out of /a/b. The root needs its own case since it already ends in a
// slash: in /etc the character at index 1 is e.
bool covers(const QString& folder, const QString& path)
{
    return path == folder || folder == QLatin1String("/")
           || (path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/'));
}

bool conflicts(const Access& lhs, const Access& rhs)
{
    return (lhs.writes || rhs.writes) && (covers(lhs.path, rhs.path) || covers(rhs.path, lhs.path));
}

class Arbiter final
{
public:
    // Granted when no granted access and no earlier request conflicts.
    std::list<Access>::iterator acquire(QString path, bool writes)
    {
        QMutexLocker locker(&m_mutex);
        // Queued before waiting, which fixes its turn; list iterators stay valid while other
        // requests come and go.
        const auto request = m_accesses.insert(m_accesses.end(), Access{std::move(path), writes, false});
        while (!mayGrant(request))
            m_changed.wait(&m_mutex);
        request->granted = true;
        return request;
    }

    void release(std::list<Access>::iterator access)
    {
        const QMutexLocker locker(&m_mutex);
        m_accesses.erase(access);
        // Wakes all waiters, since one finished write may let several readers in.
        m_changed.wakeAll();
    }

private:
    // With a read of /a running and a write of /a/b waiting, a new read of /a/b/c waits behind the
    // write, so later readers cannot overtake a waiting writer.
    bool mayGrant(std::list<Access>::iterator request) const
    {
        for (auto other = m_accesses.begin(); other != m_accesses.end(); ++other) {
            if (other == request)
                return true; // nothing earlier conflicts; later ones are not granted
            if (conflicts(*other, *request))
                return false;
        }
        return true;
    }

    QMutex m_mutex;
    QWaitCondition m_changed;
    std::list<Access> m_accesses; // in order of arrival
};

Arbiter& arbiter()
{
    static Arbiter instance;
    return instance;
}

// A granted access for the length of a scope.
class Grant final
{
public:
    Grant(QString path, bool writes) : m_access(arbiter().acquire(std::move(path), writes)) {}
    // A copy would erase the same list entry twice.
    Grant(const Grant&) = delete;
    Grant& operator=(const Grant&) = delete;
    ~Grant() { arbiter().release(m_access); }

private:
    std::list<Access>::iterator m_access;
};

QString itemPath(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
        throw FileCoordinationError(FileCoordinationError::Code::unsupportedURL, url);
    return QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
}

} // namespace

void FileCoordinator::coordinateReadingItem(const QUrl& url, ReadingOptions options,
                                            const std::function<void(const QUrl&)>& accessor)
{
    QString path = itemPath(url);
    QUrl grantedURL = url;
    if (options.testFlag(ReadingOption::resolvesSymbolicLink)) {
        const QFileInfo info(path);
        if (info.isSymLink()) {
            // The target's path is what gets queued, so it meets requests made for the target
            // directly.
            path = QDir::cleanPath(info.symLinkTarget());
            grantedURL = QUrl::fromLocalFile(path);
        }
    }
    const Grant grant(path, false);
    accessor(grantedURL);
}

void FileCoordinator::coordinateWritingItem(const QUrl& url, WritingOptions,
                                            const std::function<void(const QUrl&)>& accessor)
{
    const Grant grant(itemPath(url), true);
    accessor(url);
}

FileCoordinationError::FileCoordinationError(Code code, QUrl url)
    : HVError(QStringLiteral("The file couldn’t be opened because the specified URL type isn’t supported.")),
      m_code(code), m_url(std::move(url))
{
}

} // namespace HV::Platform
