#pragma once

#include <QString>

// The freedesktop Trash that would take a file, looked at before anything
// is moved into it. The folder is the one QFile::moveToTrash chooses: for a
// file on another volume than the home folder, $topdir/.Trash/$uid where an
// administrator made a sticky $topdir/.Trash, else $topdir/.Trash-$uid
// ($topdir the volume's mount point), else the home Trash,
// $XDG_DATA_HOME/Trash. What is missing of it (the data folder too) is made
// here, mode 0700, with its files/ and info/ folders.
//
// The Trash is usable only when it and its files/ and info/ are folders of
// the user's own (no links), the user may write in them, and its files/ is
// on the file's volume (a Trash moves, never copies). Qt's own choice has
// none of these checks: it uses a folder another user made, follows a link,
// and where it finds no Trash at all it takes the working folder for one.
class TrashLocation final
{
public:
    enum class Problem {
        none,
        cannotBeMade,  // missing, and mkdir refused (reason: the system's words)
        notAFolder,    // a file, or anything else that is not a folder
        aLink,         // a link, wherever it leads
        anotherUsers,  // a folder another user owns
        notWritable,   // the user may not write in it (reason: the system's words)
        anotherVolume, // the Trash (its files/) is on another volume than the file
    };

    static TrashLocation forFile(const QString& path);

    // The Trash folder (where moveToTrash puts the file below files/).
    const QString& folder() const { return m_folder; }
    bool isUsable() const { return m_problem == Problem::none; }
    Problem problem() const { return m_problem; }
    // The folder the problem is about: the Trash or one of its folders.
    const QString& problemFolder() const { return m_problemFolder; }
    const QString& reason() const { return m_reason; }

private:
    TrashLocation() = default;

    QString m_folder;
    Problem m_problem = Problem::none;
    QString m_problemFolder;
    QString m_reason;
};
