#pragma once

#include <QString>

#include <optional>

// The folder where the running instances of one user meet through files of
// fixed names (the instance lock, the single-instance socket and its lock),
// the same for every instance of that user. A file of a fixed name lies only
// where no one else can plant a link or a file at its name, or move it away:
// - $XDG_RUNTIME_DIR, when it is set, absolute, and a real folder of the
//   user's own that no one else may write;
// - else the system temp folder, when it is such a folder;
// - else "<identifier>-instances-<uid>", a private folder (0700) of the
//   user's own, in the system temp folder when others can neither rename
//   nor remove what the user keeps there (it is sticky, as /tmp is, or only
//   its owner, the user or root, may write it), else in the user's cache
//   folder alike.
// A folder at that name that is not a real folder of the user's own is
// never used. Files in the folder are opened through openFile, which never
// follows a link.
class InstanceFolder final
{
public:
    InstanceFolder() = delete;

    // The folder, chosen at the first call; none when no folder qualifies.
    static std::optional<QString> path();
    // The file of that name in the folder; empty when there is no folder.
    static QString filePath(const QString& name);
    // Opens the file for reading and writing, making it (mode 0600) when
    // missing, never through a symbolic link at its name. A descriptor, or
    // -1 with errno set (ELOOP for a link, ENOENT for an empty path).
    static int openFile(const QString& path);

    // The steps behind the members, open for tests.
    struct Internals final
    {
        // The choice above, for the given runtime, system temp and cache
        // folders (an empty or relative one is not set) and identifier.
        static std::optional<QString> choose(const QString& runtimeDirectory, const QString& systemTemporaryDirectory,
                                             const QString& cacheDirectory, const QString& applicationIdentifier);
        // A real folder of the user's own that only the user may write.
        static bool isClosedToOthers(const QString& path);
        // A real folder where others can neither rename nor remove what the
        // user keeps: the user's or root's, written only by its owner or
        // sticky.
        static bool keepsEntriesSafe(const QString& path);
        // The private folder `name` in `parent` (made when missing; one of
        // the user's own made 0700 when it is not), when the parent keeps it
        // safe; none when the parent does not, or the name is taken by
        // anything else.
        static std::optional<QString> privateFolder(const QString& parent, const QString& name);
    };
};
