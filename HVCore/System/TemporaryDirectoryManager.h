#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <stop_token>

// The process's private scratch folder and unique file names inside it.
//
// The folder is $XDG_RUNTIME_DIR/<application identifier> when the runtime
// folder is set, else <system temp folder>/<application identifier>-<uid>;
// it is made with mode 0700 and only used when it is a real folder of the
// user's own. Its first use creates it; the process keeps the working
// directory it was started in (a child that should work in the folder is
// given it as its own working directory). Cleaning empties this folder
// only, never the system temp folder, and never follows symbolic links.
class TemporaryDirectoryManager final
{
public:
    TemporaryDirectoryManager() = delete;

    // The folder as a file URL; the first access of any member creates it.
    static QUrl temporaryDirectoryURL();
    // The folder's path.
    static QString temporaryDirectoryPath();
    // A fresh file URL directly inside the folder: an upper-case UUID with
    // the given extension. Nothing is created on disk.
    static QUrl temporaryFileURL(const QString& extension);
    // Deletes everything inside the folder. Entries that cannot be deleted
    // are skipped silently.
    static void cleanTemporaryDirectory();

    // The steps behind the members, open for tests.
    struct Internals final
    {
        // Where the folder belongs for the given runtime folder (empty or
        // relative: not set), system temp folder, user and identifier.
        static QString folderLocation(const QString& runtimeDirectory, const QString& systemTemporaryDirectory,
                                      unsigned int userId, const QString& applicationIdentifier);
        // Makes `path` a private folder of the user's own (0700). A path that
        // is taken by something else (a symbolic link, a file, a folder of
        // another user) is left alone and a fresh private folder is made
        // next to it. Gives the folder used, or nothing when none could be
        // made.
        static std::optional<QString> preparePrivateFolder(const QString& path);
        // The private folder for the runtime folder: the one it holds, else
        // (a runtime folder that is named but cannot hold one, as one carried
        // over from another session) the one in the system temp folder.
        // Nothing when neither could be made.
        static std::optional<QString> privateFolder(const QString& runtimeDirectory,
                                                    const QString& systemTemporaryDirectory, unsigned int userId,
                                                    const QString& applicationIdentifier);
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
