#pragma once

#include <QString>

#include <functional>

// The destination of a preset whose output is a folder (frames, an HLS
// package). What stands at the destination before a build is either the
// empty file that the destination manager reserved, a folder that holds
// nothing but the preset's own output names (an earlier attempt of the same
// conversion), or something of the user's; only the first two are removed.
namespace OutputFolder {

// Whether a folder entry (its path relative to the output folder, "/"
// between components) is one the preset writes. Symbolic links never are.
using OwnEntry = std::function<bool(const QString& relativePath, bool isFolder)>;

// Whether the folder at the path holds only entries the preset writes (an
// empty folder does). False for anything that is no folder, for a symbolic
// link and for a folder that cannot be read.
bool holdsOnlyOwnOutput(const QString& path, const OwnEntry& ownEntry);

// Makes the path an empty folder of the preset's: removes the reserved
// empty file or an own earlier folder, then creates the folder with its
// missing parents. Throws ArgumentBuilderError, removing nothing, when the
// path holds anything else or the folder cannot be made.
void prepare(const QString& path, const OwnEntry& ownEntry);
// The same without making the folder: the path is free afterwards.
void clear(const QString& path, const OwnEntry& ownEntry);

// Removes the folder when it holds only the preset's entries (a cancelled or
// failed conversion's output); true when it is gone. Anything else stays.
bool removeOwnOutput(const QString& path, const OwnEntry& ownEntry);

// The own entries of a frame export: files named by at least five digits
// and the extension.
bool isFrameImage(const QString& relativePath, bool isFolder);

// The own entries of an HLS package: "master.m3u8", and folders N holding
// only N.m3u8 and the segments N_<digits>.ts.
bool isHLSEntry(const QString& relativePath, bool isFolder);

} // namespace OutputFolder
