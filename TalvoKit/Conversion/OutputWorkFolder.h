#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class DescriptorLink;

#include <sys/types.h>

// The folder in which one conversion's writers make its output: a hidden
// folder of this run's own (mode 0700) in the destination folder, so that
// the finished output reaches its name in one rename on the same volume,
// and a name never carries a partial file. The destination folder is opened
// once and everything after is done relative to it; the run holds a lock on
// its work folder while it lives, so that a later run removes the folders of
// runs that died and never those of a live one.
//
// Writers (FFmpeg, the helper, ExifTool) get a path through a link in the
// process's private folder that points at the work folder's descriptor, not
// at its name in the destination folder: nobody else can change the link,
// and a link or folder planted at the work folder's name is never followed.
//
// Where the volume keeps no modes and other users may still write into the
// work folder (NTFS through FUSE, a volume mounted with every permission),
// no writer opens a name there: the output file is made by the kit, anew
// and without following a link, and the writers reach it through a link of
// the private folder to its descriptor, under the output's own name; a
// folder output is written in the private folder and copied in through
// descriptors when it is finished. Where no link can be made at all (FAT),
// the folder is used as it is: what another user could do to it there, it
// could do to the finished output as well.
//
// Main thread.
class OutputWorkFolder final
{
public:
    // The path the writers of an output are given, before the folder exists:
    // the output's file name in a link of the private folder named by `key`
    // (one per conversion).
    static QString writerPath(const QString& key, const QString& outputPath);
    // The same for the writers the output's descriptors are handed to
    // (descriptors()): a link that leads to their own /dev/fd, which they
    // reach also where they cannot see this process. A builder given it
    // may make a folder output's folder there before the folder exists.
    static QString handedWriterPath(const QString& key, const QString& outputPath);

    // Makes the work folder for the output path in the output's folder
    // (removing first what dead runs left there, unless this process swept
    // that very folder before, told by its number and birth time; the
    // folder is held only while conversions into it live) and the link of
    // `key` to it. `folder` is the output's folder when it is open already
    // (-1: it is opened here). A folder made that fails a check (locked by this run,
    // still at its name, the user's own, private or shared on a volume that
    // keeps no modes, on a volume that tells its files apart) goes at once,
    // and a few are tried. Throws HVError with the cause in words: the last
    // check that failed. `outputIsFolder`: the writers make a folder at the
    // output's name, not a file.
    static std::unique_ptr<OutputWorkFolder> make(const QString& key, const QString& outputPath, int folder = -1,
                                                  bool outputIsFolder = false);
    // What is left in the folder goes, unless it was committed.
    ~OutputWorkFolder();
    OutputWorkFolder(const OutputWorkFolder&) = delete;
    OutputWorkFolder& operator=(const OutputWorkFolder&) = delete;

    // The output as its writers see it.
    const QString& writerPath() const { return m_writerPath; }
    // Where this process reads the output back: the writers' path, and
    // whether its last part is a link of this process's own (to the file
    // the kit made, where other users may write into the work folder),
    // which the reading follows.
    struct ReadBackPath
    {
        QString path;
        bool throughOwnLink = false;
    };
    ReadBackPath readBackPath() const;
    // Where other users may write into the work folder, a writer that made
    // the output anew under one of its private names (ExifTool does, and so
    // does a program that saves by renaming a new file over the name it was
    // given) left it in the private folder: it is copied onto the file the
    // kit made, and both names lead to that file again. Does nothing
    // elsewhere. Throws HVError, naming the output, when the copy fails.
    void adoptRewrittenOutput();
    // The descriptors a writer given handedWriterPath() is handed: the
    // work folder's, and where other users may write into it the output
    // file's.
    QList<int> descriptors() const;

    // Moves the finished output onto its name in the destination folder in
    // one rename, which replaces what stands there (the claimed empty file,
    // or a link someone put in its place: the link itself, never what it
    // points to). A folder output goes only onto a free name, and only with
    // all it holds (what arrives without it goes again). Throws HVError,
    // moving nothing, when the destination folder was moved or replaced
    // meanwhile, when commits are closed, or when the rename fails.
    void commit(bool outputIsFolder);
    // Removes the folder with everything in it, and the link. Where the
    // process has run out of descriptors, a few held back for it take the
    // folder away; where even those are not enough, the folder is kept
    // (held, locked) and removed at the next discard or when the
    // application object goes.
    void discard();
    // Why the writers could not reach the work folder, when its link went
    // (with the private temporary folder, or alone) before discard(): a
    // sentence that names the output, the private folder and the
    // destination; none while the link is there.
    std::optional<QString> lostLinkText() const;
    // Takes from the output the permission bits that `permissions` (the
    // sources', & 0777) does not grant, through descriptors, before it goes
    // to its name: a file keeps only those, a folder of the output (and
    // each one in it) keeps the group's and others' bits only where the
    // sources let them read, so that what it holds stays reachable by whom
    // it is meant for. Links in the output are left alone. A volume that
    // keeps no modes is said in the log.
    void limitPermissions(mode_t permissions);

    // Records in the work folder the empty file claimed at the output's name
    // (open at `claimedFile`): a second name of that file in a folder of
    // records. Should this run die, the run that removes its work folder
    // also removes the claimed file, while it is still that file, empty,
    // this user's, and no process holds it; nothing else at the name is
    // ever removed. Where the volume takes no second name, nothing is
    // recorded (the empty file is taken over when its name is chosen again).
    // Whether the record was made.
    bool recordClaim(int claimedFile);

    // From now on no output of this process reaches its name (the run ends
    // and has said which outputs it kept); the work folders that live go
    // when the application object does. Hands back the state it replaces.
    static bool setCommitsClosed(bool closed);

    // The prefix of every work folder's name.
    static QString namePrefix();
    // Removes what a builder made at the writers' path of `key` for a
    // conversion whose task never launched.
    static void removeStaged(const QString& key);

private:
    OutputWorkFolder();
    void takeStagedEntries(const QByteArray& folderPath);
    void takeStagedEntries(const QByteArray& folderPath, const QString& stagedPath);
    // Where other users may write into the work folder: the output file the
    // kit makes there and the private name its writers reach it by, or for
    // a folder output the private folder it is written in; throws HVError.
    void prepareSharedOutput(bool outputIsFolder, int linkFolder, const QByteArray& link, const QByteArray& handedLink);
    // Moves the finished file of a shared work folder onto its name, or
    // copies a finished folder into the work folder under a fresh name of
    // its own (handed back); throws HVError, moving nothing.
    void placeSharedFile();
    QByteArray copyInSharedFolder();
    void removePrivateOutput();
    // Counts this object among the conversions into its destination folder
    // and sweeps that folder of what dead runs left when none was counted.
    void enterDestination();
    void leaveDestination();

    int m_destinationFolder = -1;
    int m_folder = -1; // locked while it lives
    QString m_destinationFolderPath;
    QString m_outputName;
    QString m_folderName;
    QString m_linkPath;
    QString m_handedLinkPath;
    QString m_writerPath;
    // The destination folder's number, while this object counts among the
    // conversions into it.
    std::optional<std::pair<quint64, quint64>> m_destinationIdentity;
    // Where other users may write into the work folder: the file the kit
    // made there (its name in the work folder and its private name), or
    // the private folder a folder output is written in.
    bool m_shared = false;
    QByteArray m_workFileName;
    std::unique_ptr<DescriptorLink> m_workFile;
    QString m_privateOutputFolder;
};
