#pragma once

#include <QString>

#include <optional>

struct stat;

// Which file a source was when it was read: its device and inode, the kind
// of file (the type bits of its mode), and whether its name was a symbolic
// link then (the identity is the file the link led to). The conversion
// opens its source later and goes on only with this very file
// (SourcePins).
struct FileIdentity final
{
    quint64 device = 0;
    quint64 inode = 0;
    // The S_IFMT bits of the file's mode.
    quint32 type = 0;
    bool nameWasLink = false;

    // The identity of what the path names now; none when nothing is there
    // (or a link leads nowhere).
    static std::optional<FileIdentity> of(const QString& path);

    // Whether the status (of an open file) is of this file.
    bool isFileOf(const struct stat& status) const;
    bool isRegularFile() const;

    bool operator==(const FileIdentity&) const = default;
};
