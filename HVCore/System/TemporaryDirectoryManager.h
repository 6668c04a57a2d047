#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <stop_token>

// The process's private scratch folder and unique file names inside it.
//
// The user's private folder is "<application identifier>" in
// $XDG_RUNTIME_DIR when the runtime folder is set, else
// "<application identifier>-<uid>" in the system temp folder, else alike in
// the user's cache folder. A parent is taken only where others can neither
// rename nor remove what the user keeps there (the instance folder's rule:
// the user's or root's, and written by its owner alone or sticky, as /tmp
// is), so nobody else can move the folder away and put one of their own at
// its name. The folder is made with mode 0700 and only used when it is a
// real folder of the user's own; where its name is taken by anything else a
// fresh one is made beside it, which is this process's alone and goes when
// it ends.
//
// Every run of the program shares that folder and works in a folder of its
// own inside it ("run-" and six random letters, 0700), which it holds locked
// (flock on its descriptor) for its whole life and removes when it ends
// (a run that is killed leaves it to a later run's clean-up); that run
// folder is what the members below give. A place whose volume locks nothing
// or takes no symbolic links (FAT) holds no run folder, and the next place
// is tried, as for a parent that is not safe; only where no place takes a
// run folder does the run work in the first shared folder itself. A run's clean-up takes only run
// folders whose lock it can take (runs that were killed), so nothing a live
// run made is ever removed by another. Both folders are opened once, at the
// first use, and held: what must not go astray is made relative to the run
// folder's descriptor, and a path handed to another process is checked first
// to still name it. The process keeps the working directory it was started
// in (a child that should work in the folder is given it as its own working
// directory). Removal never follows symbolic links.
class TemporaryDirectoryManager final
{
public:
    TemporaryDirectoryManager() = delete;

    // The run folder as a file URL; the first access of any member below
    // creates it.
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
    // Deletes everything inside the run folder. Entries that cannot be
    // deleted are skipped silently.
    static void cleanTemporaryDirectory();
    // The folder every run shares, which holds the run folders (this one's
    // too). Its first access makes both.
    static QString privateFolderPath();
    // Its name where it belongs, also when it was made beside that name:
    // the instances name what they share after it (their lock, their
    // socket).
    static QString privateFolderName();

    // The steps behind the members, open for tests.
    struct Internals final
    {
        // A private folder made ready: its path and a descriptor of it, open
        // read-only and close-on-exec, that the caller owns.
        struct PrivateFolder final
        {
            QString path;
            int descriptor = -1;
            // Made beside its taken name: no other process knows of it.
            bool madeBeside = false;
        };
        // What a run folder's name starts with.
        static QByteArray runFolderPrefix() { return QByteArrayLiteral("run-"); }
        // What the clean-up of one entry of the shared folder found.
        enum class RunFolderState {
            notOne,  // not a real folder with a run folder's name
            live,    // a run holds its lock: left as it is
            removed, // an ended run's: gone
            left,    // an ended run's, not (wholly) removed: stopped, or refused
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
        // The shared folder and this run's folder in it. The shared folder
        // is a private folder in the runtime, system temp or cache folder
        // (an empty or relative one is not set; a missing cache folder is
        // made), in that order, whose parent keeps what the user puts in it
        // safe from others; it is the first of them where a run folder can
        // be made, locked and given a link (a place where it cannot is
        // passed over, and a folder made there beside a taken name goes
        // again); where none can, the first shared folder alone. Nothing
        // when no private folder could be made.
        struct Folders final
        {
            PrivateFolder shared;
            std::optional<PrivateFolder> run;
        };
        static std::optional<Folders> folders(const QString& runtimeDirectory, const QString& systemTemporaryDirectory,
                                              const QString& cacheDirectory, unsigned int userId,
                                              const QString& applicationIdentifier);
        // Whether the descriptor is a folder of the user's own that others
        // can neither enter nor write, and the path names it.
        static bool isNamedPrivateFolder(int descriptor, const QString& path);
        // A fresh run folder in the shared folder (`parent`, held at
        // `parentPath`): made, opened without following a link, locked, and
        // only then known to be this run's, as a clean-up that met it before
        // the lock may have taken it. Its descriptor is the caller's, and
        // the lock goes with it. Nothing when none could be made; a folder
        // that cannot be locked (the volume keeps no locks) or given a
        // symbolic link goes again at once.
        static std::optional<PrivateFolder> makeRunFolder(int parent, const QString& parentPath);
        // Removes the entry `name` of the shared folder when it is the run
        // folder of a run that ended: a real folder of the user's own with a
        // run folder's name whose lock can be taken; taken, it is removed
        // through its descriptor. Stops between two entries once `stop` is
        // asked to.
        static RunFolderState removeIfEndedRun(int parent, const QByteArray& name, std::stop_token stop = {});
    };
};
