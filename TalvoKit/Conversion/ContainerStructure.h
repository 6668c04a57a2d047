#pragma once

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
// the file, every element of the Segment and of each Cluster (its
// SimpleBlocks and BlockGroups) lies within its parent, and the SeekHead's
// and the Cues' positions point inside the Segment, the Cues' at a Cluster.
// It lasts as its Info's Duration says, or as far as its last block reaches.
namespace ContainerStructure {

// What the structure of a whole file tells.
struct Reading final
{
    bool isWhole = false;
    // The tracks of audio, video or subtitles it holds.
    int trackCount = 0;
    // How long it lasts, in seconds; none when it does not say.
    std::optional<double> seconds;
};

// Whether files of the extension (lower case) are read here.
bool readsKind(const QString& extension);

// The reading of the file's bytes by the extension's container; none when
// the bytes do not begin as such a container does at all (another container
// under the extension), so that the caller may read them another way.
std::optional<Reading> read(const QString& extension, QByteArrayView bytes);
// The same of the file at the path, mapped rather than read; none also when
// it cannot be opened or mapped.
std::optional<Reading> readFile(const QString& path);

// Each container on its own.
std::optional<Reading> readMovie(QByteArrayView bytes);
std::optional<Reading> readMatroska(QByteArrayView bytes);

} // namespace ContainerStructure
