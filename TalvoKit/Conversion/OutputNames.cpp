#include "TalvoKit/Conversion/OutputNames.h"

#include "HVCore/Foundation/FolderFlags.h"
#include "HVCore/Foundation/HeldFileName.h"
#include "HVCore/Foundation/UnnamedFile.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputNames {

namespace {

struct Entry
{
    Recipe recipe;
    int descriptor = -1; // the claimed file, locked, while it is held
    int folder = -1;     // the folder it was made in, while it is held
};

// The folder of the path, opened without following a link in its place.
int openFolder(const QString& path)
{
    return ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), HV::folderFlags);
}

QByteArray encodedName(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).fileName());
}

QHash<QString, Entry>& promised()
{
    static QHash<QString, Entry> entries;
    return entries;
}

QSet<QString>& madeEmpty()
{
    static QSet<QString> paths;
    return paths;
}

// The longest file name, in bytes, that the file systems take.
constexpr qsizetype fileNameLimit = 255;

QString fitted(QString name, const QString& tail)
{
    while (!name.isEmpty() && (name + tail).toUtf8().size() > fileNameLimit) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name;
}

// An empty regular file, not a link, that no process holds locked: the
// descriptor holds the lock when it is given back (-1 otherwise). The file
// is looked at once it is locked, and it must still be the one of the name:
// a holder removes its empty file before it lets go of the lock.
int lockAbandonedEmptyFile(int folder, const QByteArray& name, int flags)
{
    const int descriptor = ::openat(folder, name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size != 0 || !HV::HeldFileName::isAt(descriptor, folder, name)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// How making the locked file of a name went.
struct Made
{
    int descriptor = -1;
    int error = 0; // EEXIST: something stands at the name
};

// The file of the name, locked before anyone can see it: made without a
// name in the folder, locked, then linked to the name, which fails when
// anything stands there. Folders whose file system makes no unnamed files
// get the file made at the name and locked then; a lock that fails there
// means another run took the new file over meanwhile, and the name is
// theirs.
Made makeLockedFile(int folder, const QByteArray& name, const BeforeNamed& beforeNamed, bool& toldBeforeNamed)
{
    const int unnamed = HV::UnnamedFile::openIn(folder, O_WRONLY, 0666);
    if (unnamed >= 0) {
        if (::flock(unnamed, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(unnamed);
            return {-1, error};
        }
        if (beforeNamed) {
            try {
                beforeNamed(folder, unnamed);
            } catch (...) {
                ::close(unnamed);
                throw;
            }
            toldBeforeNamed = true;
        }
        if (HV::UnnamedFile::nameIn(unnamed, folder, name))
            return {unnamed, 0};
        const int error = errno;
        ::close(unnamed);
        // Without /proc the name is made as below, and that file is told
        // of.
        toldBeforeNamed = false;
        if (error != ENOENT)
            return {-1, error};
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return {-1, errno};
    }
    const int descriptor = ::openat(folder, name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return {-1, errno};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        HVLog([&] { return QStringLiteral("The output file %1 was taken over as it was made.").arg(QFile::decodeName(name)); });
        ::close(descriptor);
        return {-1, EEXIST};
    }
    return {descriptor, 0};
}

// Closes what the entry holds; the file made for it goes when it is still
// empty and still at its name in the folder it was made in.
void removeHeldFile(const QString& path, const Entry& held)
{
    if (held.descriptor < 0)
        return;
    const QByteArray name = encodedName(path);
    struct stat status {};
    struct stat there {};
    if (::fstat(held.descriptor, &status) == 0 && status.st_size == 0
        && ::fstatat(held.folder, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
        && HV::HeldFileName::isSameFile(there, status) && S_ISREG(there.st_mode))
        ::unlinkat(held.folder, name.constData(), 0);
    ::close(held.descriptor);
    ::close(held.folder);
}

} // namespace

QString pathOf(const Recipe& recipe)
{
    const QString counter =
        recipe.counter > 0 ? QStringLiteral(" - ") + QString::asprintf("%02i", recipe.counter) : QString();
    const QString tail = counter + recipe.presetSuffix + recipe.dottedExtension;
    return QDir(recipe.folder).filePath(fitted(recipe.stem, tail) + tail);
}

Availability availability(const QString& path, int& errorNumber)
{
    errorNumber = 0;
    if (promised().contains(path))
        return Availability::taken;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT) {
            madeEmpty().remove(path);
            return Availability::free;
        }
        errorNumber = errno;
        return Availability::taken;
    }
    if (madeEmpty().contains(path))
        return Availability::taken;
    const int folder = openFolder(path);
    if (folder < 0)
        return Availability::taken;
    const int descriptor = lockAbandonedEmptyFile(folder, encodedName(path), O_RDONLY);
    ::close(folder);
    if (descriptor < 0)
        return Availability::taken;
    ::close(descriptor);
    return Availability::takeOver;
}

void promise(const QString& path, const Recipe& recipe)
{
    promised().insert(path, Entry{recipe, -1});
}

void madeEmptyFile(const QString& path)
{
    madeEmpty().insert(path);
}

Claim claim(const QUrl& url, const BeforeNamed& beforeNamed)
{
    const QString path = url.toLocalFile();
    const auto entry = promised().find(path);
    if (entry != promised().end() && entry->descriptor >= 0)
        return {Claim::Outcome::claimed, {}};
    // Everything after is done in the folder as it was opened here: a link
    // put in its place later leads nowhere else.
    const int folder = openFolder(path);
    if (folder < 0)
        return {Claim::Outcome::failed, QString::fromLocal8Bit(std::strerror(errno))};
    const QByteArray name = encodedName(path);
    bool toldBeforeNamed = false;
    Made made;
    try {
        made = makeLockedFile(folder, name, beforeNamed, toldBeforeNamed);
    } catch (...) {
        ::close(folder);
        throw;
    }
    int descriptor = made.descriptor;
    if (descriptor < 0 && made.error == EEXIST) {
        // An empty file no process holds is what a run that was killed
        // left: it is taken over.
        descriptor = lockAbandonedEmptyFile(folder, name, O_WRONLY);
        if (descriptor < 0) {
            ::close(folder);
            return {Claim::Outcome::taken, {}};
        }
        HVLog([&] { return QStringLiteral("Taking over the empty file an earlier run left at ") + path; });
    } else if (descriptor < 0) {
        ::close(folder);
        return {Claim::Outcome::failed, QString::fromLocal8Bit(std::strerror(made.error))};
    }
    // A file made at its name at once, or one taken over, is told of now.
    if (beforeNamed && !toldBeforeNamed) {
        try {
            beforeNamed(folder, descriptor);
        } catch (...) {
            // A file made here goes again; one taken over stays as it was.
            if (made.descriptor >= 0) {
                removeHeldFile(path, Entry{Recipe{}, descriptor, folder});
            } else {
                ::close(descriptor);
                ::close(folder);
            }
            throw;
        }
    }
    static const bool releasedAtExit = [] {
        qAddPostRoutine(releaseAll);
        return true;
    }();
    Q_UNUSED(releasedAtExit);
    if (entry != promised().end()) {
        entry->descriptor = descriptor;
        entry->folder = folder;
    } else {
        promised().insert(path, Entry{Recipe{}, descriptor, folder});
    }
    return {Claim::Outcome::claimed, {}};
}

std::optional<QUrl> nextFreeURL(const QUrl& taken)
{
    const QString path = taken.toLocalFile();
    const auto entry = promised().find(path);
    if (entry == promised().end() || entry->recipe.folder.isEmpty())
        return std::nullopt;
    Recipe recipe = entry->recipe;
    promised().erase(entry);
    for (++recipe.counter;; ++recipe.counter) {
        const QString candidate = pathOf(recipe);
        int error = 0;
        const Availability available = availability(candidate, error);
        if (available != Availability::taken) {
            promise(candidate, recipe);
            return QUrl::fromLocalFile(candidate);
        }
        if (error != 0)
            return std::nullopt;
    }
}

void release(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const auto entry = promised().find(path);
    if (entry == promised().end())
        return;
    const Entry held = *entry;
    promised().erase(entry);
    removeHeldFile(path, held);
}

void releaseAll()
{
    const QHash<QString, Entry> entries = std::exchange(promised(), {});
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        removeHeldFile(entry.key(), entry.value());
}

bool isPromised(const QUrl& url)
{
    return promised().contains(url.toLocalFile());
}

int heldFolder(const QUrl& url)
{
    const auto entry = promised().constFind(url.toLocalFile());
    return entry != promised().cend() && entry->descriptor >= 0 ? entry->folder : -1;
}

int heldFile(const QUrl& url)
{
    const auto entry = promised().constFind(url.toLocalFile());
    return entry != promised().cend() ? entry->descriptor : -1;
}

bool isHeld(const QUrl& url)
{
    const auto entry = promised().constFind(url.toLocalFile());
    return entry != promised().cend() && entry->descriptor >= 0;
}

} // namespace OutputNames
