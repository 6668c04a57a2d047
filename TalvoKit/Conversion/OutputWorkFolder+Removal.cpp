#include "TalvoKit/Conversion/OutputWorkFolder+Internal.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// The removal of a work folder when its conversion ends, whatever ended it:
// also where the process has no descriptor left (the reason the conversion
// failed, often), through a few held back for it, and where even those are
// not enough, once more at the next removal and when the run ends.

namespace {

using namespace OutputWorkFolderSupport;

// The descriptors held back; the walk holds the folder, one in it, and a
// listing of each.
constexpr qsizetype reserveSize = 4;

QList<int>& reserve()
{
    static auto* const held = new QList<int>;
    return *held;
}

void releaseReserve()
{
    for (const int descriptor : std::exchange(reserve(), {}))
        ::close(descriptor);
}

// A work folder that could not be removed yet: still held, and so still
// locked, at its destination folder.
struct Leftover final
{
    int destination = -1;
    int folder = -1;
    QByteArray name;
};

QList<Leftover>& leftovers()
{
    static auto* const held = new QList<Leftover>;
    return *held;
}

} // namespace

namespace OutputWorkFolderSupport {

void refillReserve()
{
    while (reserve().size() < reserveSize) {
        const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        reserve().append(descriptor);
    }
}

bool removeWorkFolder(int destination, int folder, QByteArray name)
{
    // Someone who may write in the destination folder may have renamed the
    // folder there: it goes under the name it has now.
    if (!isNamed(destination, name, folder))
        name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(folder))).fileName().toLocal8Bit();
    if (name.isEmpty() || !isNamed(destination, name, folder))
        return true;
    if (removeEntry(destination, name.constData()))
        return true;
    // Tried again with the reserve let go: a walk short of descriptors
    // fails as an entry that stays, or reads a folder as empty that is not.
    releaseReserve();
    const bool removed = removeEntry(destination, name.constData());
    const int error = errno;
    refillReserve();
    errno = error;
    return removed;
}

void holdLeftover(int destination, int folder, QByteArray name)
{
    leftovers().append({destination, folder, std::move(name)});
}

void removeLeftovers()
{
    QList<Leftover>& held = leftovers();
    for (auto leftover = held.begin(); leftover != held.end();) {
        if (!removeWorkFolder(leftover->destination, leftover->folder, leftover->name)) {
            ++leftover;
            continue;
        }
        ::close(leftover->folder);
        ::close(leftover->destination);
        leftover = held.erase(leftover);
    }
}

} // namespace OutputWorkFolderSupport
