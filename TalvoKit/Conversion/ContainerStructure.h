#pragma once

#include "TalvoKit/Conversion/StructureBytes.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Whether a written movie or sound file is whole, read by the structure of
// its container and never decoded, as the output check reads pictures
// (PictureStructure): every length it gives for its parts lies within the
// file, and every sample it indexes lies within the file too. A file cut
// short (a writer that ran out of room or was stopped) gives lengths and
// offsets past its end. It also tells how long the file lasts and whether it
// holds a track, as the probe's text tells them.
//
// MP4, MOV, M4A (and M4V, M4R) are ISO base media boxes: the top-level boxes
// follow one another to the file's end, the movie box holds its tracks, and
// each track's chunk offsets (stco or co64) with its sample sizes (stsz or
// stz2) and samples per chunk (stsc) place every sample within the file; a
// fragmented file's fragments (moof, traf, trun) place theirs. It lasts as
// the movie header says (mvhd), or, when fragmented, as its fragments'
// samples last.
//
// Matroska and WebM are EBML elements: the header and the Segment lie within
// the file, the Segment's elements up to its first Cluster and from its last
// Cluster to its end lie within it, the first and the last Cluster's
// elements (their SimpleBlocks and BlockGroups) within them, and the
// SeekHead's and the Cues' positions point inside the Segment, the Cues' at
// a Cluster. Only these are read, whatever the file's size: the last Cluster
// is found from the last one the Cues point at (the Cues the SeekHead points
// at, or those met after the Clusters), by looking back from the end as far
// as twice the first Cluster or 32 MB, or from the first Cluster, a walk by
// the Clusters' sizes passing a few hundred at most. A file whose last
// Cluster lies farther back than all of these is whole by its Segment's
// size, which its writer wrote at its end, how far its blocks reach not
// known; in a Segment of no known size only the last Cluster tells the end,
// and the file is not whole. It lasts as its Info's Duration says, or as
// far as its last block reaches; one whose blocks reach less far than its
// Duration says was cut.
//
// A file is read by offset into a few buffers, never mapped: one that gets
// shorter while it is read is cut, not a signal to the process; one that
// grows or is written while it is read is told so.
namespace ContainerStructure {

// What the structure of a whole file tells.
struct Reading final
{
    bool isWhole = false;
    // The tracks of audio, video or subtitles it holds.
    int trackCount = 0;
    // How long it lasts, in seconds; none when it does not say.
    std::optional<double> seconds;
    // How far its frames reach, in seconds, where its container tells it
    // apart from how long it says it lasts (Matroska); none when not known.
    std::optional<double> reachedSeconds;
    // Whether it holds a frame of the tracks it promises (false: it has
    // tracks, but not one block).
    bool holdsFrames = true;
    // What became of the file while it was read, when anything did (a read
    // failed, it got shorter, grew or was written); the reading is not
    // whole then.
    StructureBytes::Change changeWhileRead = StructureBytes::Change::none;
    // Why the file could not be read (the system's words), when a read
    // failed.
    std::optional<QString> unreadable;
};

// Whether files of the extension (lower case) are read here.
bool readsKind(const QString& extension);

// The reading of the file's bytes by the extension's container; none when
// the bytes do not begin as such a container does at all (another container
// under the extension), so that the caller may read them another way.
std::optional<Reading> read(const QString& extension, QByteArrayView bytes);
std::optional<Reading> read(const QString& extension, const StructureBytes::Bytes& bytes);
// The same of the file at the path, read by offset: a file that changed
// while it was read (StructureBytes::changeWhileRead) reads as that change,
// not whole; none also when it cannot be opened. The number of bytes read
// goes to `bytesRead` when given.
std::optional<Reading> readFile(const QString& path, qint64* bytesRead = nullptr);

// Each container on its own.
std::optional<Reading> readMovie(QByteArrayView bytes);
std::optional<Reading> readMovie(const StructureBytes::Bytes& bytes);
std::optional<Reading> readMatroska(QByteArrayView bytes);
std::optional<Reading> readMatroska(const StructureBytes::Bytes& bytes);

} // namespace ContainerStructure
