#include "TalvoKit/Recognition/SideFileNames.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <chrono>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

// How long a listing serves, and how much later than the folder's last
// change it must have been made: a change in the same tick of the file
// system's clock leaves the folder's time as it was.
constexpr auto listingLifetime = std::chrono::seconds(2);
constexpr qint64 clockTickNanoseconds = 20'000'000;

struct Listing
{
    qint64 changed = 0; // the folder's change time, nanoseconds since the epoch
    Clock::time_point made;
    QList<QUrl> entries;
};

qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The folder's change time: entries added, removed or renamed change it.
std::optional<qint64> changeTime(const QString& folder)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return std::max(nanoseconds(status.st_mtim), nanoseconds(status.st_ctim));
}

qint64 now()
{
    timespec time = {};
    ::clock_gettime(CLOCK_REALTIME, &time);
    return nanoseconds(time);
}

std::optional<QList<QUrl>> list(const QDir& folder)
{
    if (!folder.exists() || !QFileInfo(folder.path()).isReadable())
        return std::nullopt;
    QList<QUrl> entries;
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                QDir::Name))
        entries.append(QUrl::fromLocalFile(folder.filePath(name)));
    return entries;
}

} // namespace

std::optional<QList<QUrl>> SideFileNames::folderEntries(const QUrl& videoURL)
{
    static std::mutex mutex;
    static QHash<QString, Listing> listings;

    const QDir folder = QFileInfo(videoURL.toLocalFile()).dir();
    const QString path = folder.absolutePath();
    const std::optional<qint64> changed = changeTime(path);
    {
        const std::lock_guard lock(mutex);
        const auto found = listings.constFind(path);
        if (found != listings.cend() && changed && found->changed == *changed
            && Clock::now() - found->made < listingLifetime)
            return found->entries;
    }
    const qint64 listed = now();
    std::optional<QList<QUrl>> entries = list(folder);
    const std::lock_guard lock(mutex);
    // A listing made in the same tick as the folder's last change may miss
    // what that tick brings: it is not kept.
    if (entries && changed && listed - *changed > clockTickNanoseconds && changeTime(path) == changed) {
        const Clock::time_point made = Clock::now();
        listings.removeIf([made](const auto& listing) { return made - listing.value().made >= listingLifetime; });
        listings.insert(path, Listing{*changed, made, *entries});
    }
    else
        listings.remove(path);
    return entries;
}
