#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <stop_token>

// The process's private scratch folder and unique file names inside it.
//
// The folder is "<application identifier>" in $XDG_RUNTIME_DIR when the
// runtime folder is set, else "<application identifier>-<uid>" in the system
// temp folder, else alike in the user's cache folder. A parent is taken only
// where others can neither rename nor remove what the user keeps there (the
// instance folder's rule: the user's or root's, and written by its owner
// alone or sticky, as /tmp is), so nobody else can move the folder away and
// put one of their own at its name. The folder is made with mode 0700 and
// only used when it is a real folder of the user's own; it is opened once,
// at its first use, and held: what must not go astray is made relative to
// that descriptor, and a path handed to another process is checked first to
// still name it. The process keeps the working directory it was started in
// (a child that should work in the folder is given it as its own working
// directory). Cleaning empties this folder only, never the system temp
// folder, and never follows symbolic links.
class TemporaryDirectoryManager final
{
public:
    TemporaryDirectoryManager() = delete;

    // The folder as a file URL; the first access of any member creates it.
    static QUrl temporaryDirectoryURL();
    // The folder's path.
    static QString temporaryDirectoryPath();
    // The folder, held open since its first use (read-only, close-on-exec);
    // -1 when no folder could be made. Never closed.
    static int temporaryDirectoryDescriptor();
    // Whether the path still names the held folder, and the folder is still
    // the user's own and closed to others: checked right before the path is
    // handed to another process.
    static bool isAtItsPath();
    // A fresh file URL directly inside the folder: an upper-case UUID with
    // the given extension. Nothing is created on disk.
    static QUrl temporaryFileURL(const QString& extension);
    // Deletes everything inside the folder. Entries that cannot be deleted
    // are skipped silently.
    static void cleanTemporaryDirectory();

    // The steps behind the members, open for tests.
    struct Internals final
    {
        // A private folder made ready: its path and a descriptor of it, open
        // read-only and close-on-exec, that the caller owns.
        struct PrivateFolder final
        {
            QString path;
            int descriptor = -1;
        };

        // Where the folder belongs for the given runtime folder (empty or
        // relative: not set), system temp folder, user and identifier.
        static QString folderLocation(const QString& runtimeDirectory, const QString& systemTemporaryDirectory,
                                      unsigned int userId, const QString& applicationIdentifier);
        // Makes `path` a private folder of the user's own (0700), checked
        // through its descriptor. A path that is taken by something else (a
        // symbolic link, a file, a folder of another user) is left alone and
        // a fresh private folder is made next to it. Gives the folder used,
        // or nothing when none could be made.
        static std::optional<PrivateFolder> preparePrivateFolder(const QString& path);
        // The private folder in the first of the runtime, system temp and
        // cache folders (an empty or relative one is not set; a missing cache
        // folder is made) that keeps what the user puts in it safe from
        // others: the runtime folder's when it can hold one, else one in the
        // system temp folder, else one in the cache folder. Nothing when none
        // could be made.
        static std::optional<PrivateFolder> privateFolder(const QString& runtimeDirectory,
                                                          const QString& systemTemporaryDirectory,
                                                          const QString& cacheDirectory, unsigned int userId,
                                                          const QString& applicationIdentifier);
        // Whether the descriptor is a folder of the user's own that others
        // can neither enter nor write, and the path names it.
        static bool isNamedPrivateFolder(int descriptor, const QString& path);
        // The names of the entries inside `path`, hidden ones too.
        static QStringList entryNames(const QString& path);
        // Deletes the named entries inside `path`, and what the folders
        // among them hold, never following symbolic links. Stops between
        // two entries once `stop` is asked to.
        static void removeEntries(const QString& path, const QStringList& names, std::stop_token stop = {});
        // Deletes the entries inside `path`, as above.
        static void removeContents(const QString& path, std::stop_token stop = {});
    };
};
