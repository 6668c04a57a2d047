#include "HVCore/Foundation/TreeRemoval.h"

#include "HVCore/Foundation/FolderFlags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace HV::TreeRemoval {

QList<QByteArray> entryNames(int parent, const QByteArray& name)
{
    QList<QByteArray> names;
    const int listing = ::openat(parent, name.constData(), folderFlags);
    if (listing < 0)
        return names;
    DIR* const entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

bool removeEntry(int parent, const char* name, std::stop_token stop)
{
    // Anything but a folder goes at once, a link among them.
    if (::unlinkat(parent, name, 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return errno == ENOENT;
    // An empty folder goes at once, without a descriptor of its own: also
    // where the process has none left.
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0)
        return true;
    const int folder = ::openat(parent, name, folderFlags);
    if (folder < 0)
        return false;
    const bool emptied = removeContents(folder, stop);
    ::close(folder);
    return emptied && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

bool removeContents(int folder, std::stop_token stop)
{
    bool emptied = true;
    // The names are taken whole before any goes: a removal never disturbs
    // the reading.
    for (const QByteArray& name : entryNames(folder)) {
        if (stop.stop_requested())
            return false;
        emptied = removeEntry(folder, name.constData(), stop) && emptied;
    }
    return emptied;
}

bool removeTree(const QString& path, std::stop_token stop)
{
    const QFileInfo entry(QDir::cleanPath(QDir(path).absolutePath()));
    const QByteArray name = QFile::encodeName(entry.fileName());
    if (name.isEmpty())
        return false;
    const int parent = ::open(QFile::encodeName(entry.absolutePath()).constData(), folderFlags & ~O_NOFOLLOW);
    if (parent < 0)
        return errno == ENOENT;
    const bool removed = removeEntry(parent, name.constData(), stop);
    ::close(parent);
    return removed;
}

} // namespace HV::TreeRemoval
