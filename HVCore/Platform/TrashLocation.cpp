/*
 * Picks the Trash folder for a file, creates what is missing, then checks the result. Candidates
 * are tried from the file's own volume to the home Trash, and the first that can be made or
 * already is a folder wins. The checks then cover the Trash, its files and info folders, and the
 * device numbers. The first problem found ends the work and is kept with its folder and, where the
 * system gave one, its reason.
 */
#include "HVCore/Platform/TrashLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether moveToTrash takes the folder as a Trash: Qt makes it where it is
// missing, or finds a folder there, a link to one included. Made here first,
// with the mode the freedesktop Trash rules give it (0700).
bool isTaken(const QString& folder, int* madeError = nullptr)
{
    if (::mkdir(encoded(folder).constData(), 0700) == 0)
        return true;
    // Set even when the folder already exists (EEXIST), so it has meaning only when the result is
    // false.
    if (madeError)
        *madeError = errno;
    struct stat status;
    return ::stat(encoded(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder and every missing one on its way, mode 0700 (the data folder
// of a new home, where Qt would find no Trash at all).
void makePath(const QString& folder)
{
    // For /home/u/.local/share with only /home/u present, .local is made first, then share. The
    // root is its own parent, which ends the recursion.
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !QFileInfo::exists(parent))
        makePath(parent);
    ::mkdir(encoded(folder).constData(), 0700);
}

} // namespace

TrashLocation TrashLocation::forFile(const QString& path)
{
    TrashLocation location;
    const auto fail = [&](Problem problem, const QString& folder, const QString& reason = {}) {
        location.m_problem = problem;
        location.m_problemFolder = folder;
        location.m_reason = reason;
        return location;
    };
    const QString source = QFileInfo(path).absoluteFilePath();
    const uid_t user = ::getuid();
    const QString userID = QString::number(user);

    // In moveToTrash's order.
    const QStorageInfo sourceStorage(source);
    // For user 1000 and a volume at /media/d, the order is /media/d/.Trash/1000,
    // /media/d/.Trash-1000, then the home Trash.
    if (sourceStorage != QStorageInfo(QDir::home())) {
        const QDir top(sourceStorage.rootPath());
        const QString shared = top.filePath(QStringLiteral(".Trash"));
        struct stat status;
        // lstat looks at .Trash itself, so a link to a sticky folder is passed over.
        if (::lstat(encoded(shared).constData(), &status) == 0 && !S_ISLNK(status.st_mode)
            && (status.st_mode & S_ISVTX) != 0 && S_ISDIR(status.st_mode)) {
            if (const QString own = QDir(shared).filePath(userID); isTaken(own))
                location.m_folder = own;
        }
        if (location.m_folder.isEmpty()) {
            if (const QString own = top.filePath(QStringLiteral(".Trash-") + userID); isTaken(own))
                location.m_folder = own;
        }
    }
    if (location.m_folder.isEmpty()) {
        const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (dataHome.isEmpty())
            return fail(Problem::cannotBeMade, QStringLiteral("Trash"));
        makePath(dataHome);
        const QString home = QDir(dataHome).filePath(QStringLiteral("Trash"));
        if (int error = 0; !isTaken(home, &error)) {
            struct stat status;
            // Something has the name but is no folder even when followed: a dangling link gives
            // aLink, a plain file notAFolder.
            if (::lstat(encoded(home).constData(), &status) == 0)
                return fail(S_ISLNK(status.st_mode) ? Problem::aLink : Problem::notAFolder, home);
            return fail(Problem::cannotBeMade, home, systemWords(error));
        }
        location.m_folder = home;
    }

    const QDir trash(location.m_folder);
    const QString files = trash.filePath(QStringLiteral("files"));
    const QString info = trash.filePath(QStringLiteral("info"));
    // The Trash comes first, so a problem of its own is reported before those of its subfolders.
    for (const QString& folder : {location.m_folder, files, info}) {
        // files/ and info/ are made where missing, as the Trash was.
        int madeError = 0;
        // A failed mkdir is normal for an existing folder; its error is used only if lstat then
        // fails too.
        if (folder != location.m_folder && ::mkdir(encoded(folder).constData(), 0700) != 0)
            madeError = errno;
        struct stat status;
        if (::lstat(encoded(folder).constData(), &status) != 0)
            return fail(Problem::cannotBeMade, folder, systemWords(madeError != 0 ? madeError : errno));
        // Links that isTaken() accepted are turned down here, since lstat does not follow them.
        if (S_ISLNK(status.st_mode))
            return fail(Problem::aLink, folder);
        if (!S_ISDIR(status.st_mode))
            return fail(Problem::notAFolder, folder);
        if (status.st_uid != user)
            return fail(Problem::anotherUsers, folder);
        if (::access(encoded(folder).constData(), W_OK | X_OK) != 0)
            return fail(Problem::notWritable, folder, systemWords(errno));
    }
    // Compares with the file's parent folder, not the file. A file on another volume that fell
    // back to the home Trash can end here with anotherVolume.
    struct stat trashed;
    struct stat beside;
    if (::stat(encoded(files).constData(), &trashed) == 0
        && ::stat(encoded(QFileInfo(source).absolutePath()).constData(), &beside) == 0
        && trashed.st_dev != beside.st_dev)
        return fail(Problem::anotherVolume, location.m_folder);
    return location;
}
