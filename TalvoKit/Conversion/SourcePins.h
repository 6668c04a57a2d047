#pragma once

#include "TalvoKit/Media/FileIdentity.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

class DescriptorLink;
class MediaFile;

// The sources of one conversion, each opened once and held while the
// conversion lives, so that every program of it reads the file that was
// recognised, whatever the source's name names by then. The paths its
// programs get are known when its task is built, before anything is opened:
// each a link of the process's own in the private temporary folder
// (DescriptorLink), named as the source, that leads to the source's
// descriptor. A source is opened without following a link that was not
// there when it was recognised, and only the file recognised then (the same
// device, inode and kind, MediaFile::probedIdentity()) is taken.
//
// The task's programs are handed the held descriptors (descriptors()) and
// get the links that lead to them there (DescriptorLink::handedPath()), so
// that a program that cannot see this process reads them too; any other
// reader gets readerPath().
//
// Pinned are the sources that are one regular file; a folder source (a DVD
// folder, an image sequence) and the side files keep their own paths.
//
// Main thread.
class SourcePins final
{
public:
    using MediaFiles = QList<std::shared_ptr<MediaFile>>;

    // The plan for the files, nothing opened yet; `key` names the links'
    // folders (one per conversion).
    SourcePins(const QString& key, const MediaFiles& files);
    ~SourcePins();
    SourcePins(const SourcePins&) = delete;
    SourcePins& operator=(const SourcePins&) = delete;

    // The path the task's programs get for each pinned file (for the
    // argument builders), valid for a program handed descriptors(); a file
    // not in it keeps its own path. None once a pin found no room for its
    // link (byOwnPaths()).
    QHash<const MediaFile*, QString> paths() const
    {
        return m_byOwnPaths ? QHash<const MediaFile*, QString>() : m_handedPaths;
    }
    // The held descriptors the task's programs are handed, once pinned
    // (none when they get the sources' own paths).
    QList<int> descriptors() const;
    // Whether a pin could make no link (a full temporary folder): the
    // sources are held and checked all the same, but the programs get their
    // own paths.
    bool byOwnPaths() const { return m_byOwnPaths; }
    // The path to read the file through for any program of the user's
    // (ExifTool's workers, this process): its pin's, else its own.
    QString readerPath(const MediaFile& file) const;
    // A program's words with each source named by its own path rather than
    // its pin's.
    QString inSourceTerms(QString text) const;

    // Opens and checks every planned source and makes its link; nothing
    // when they are held already. Throws HVError naming the file and the
    // cause (a source that is another file than the one recognised: "…
    // changed since it was read …"), and then holds nothing.
    void pin();
    bool isPinned() const { return m_pinned; }
    // Closes the sources and removes their links.
    void release();

    // The permission bits (& 0777) that all sources grant, as they are now:
    // those of the held files, the others read by their paths; 0777 when
    // none can be read.
    mode_t permissions() const;

private:
    struct Planned final
    {
        std::shared_ptr<MediaFile> file;
        // As recognised, or as the path named it when the plan was made.
        FileIdentity expected;
        QString folderName;
        QString fileName;
        std::unique_ptr<DescriptorLink> link;
        // The descriptor held where no link could be made.
        int descriptor = -1;
    };

    MediaFiles m_files;
    std::vector<Planned> m_planned;
    QHash<const MediaFile*, QString> m_paths;
    QHash<const MediaFile*, QString> m_handedPaths;
    bool m_pinned = false;
    bool m_byOwnPaths = false;
};
