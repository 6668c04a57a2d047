#pragma once

#include "TalvoKit/Arguments/OutputFolder.h"
#include "TalvoKit/Conversion/ContainerStructure.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <stop_token>

// Whether what a conversion wrote is whole, read back before the conversion
// counts as finished (and before its original is removed): the output is
// there, a regular file that is not empty, and it opens. MP4, MOV, M4A and
// Matroska files are read by their container's structure in the process
// (ContainerStructure), other audio and video files open through the kit's
// probe ("ffmpeg -i", on the probe queue), and both last as long as
// expected; pictures, PDF documents and texts are read back
// by their signature and their last bytes, or by the lengths and offsets of
// their structure (PictureStructure), never decoded, so that a batch of
// thousands costs a few reads a file (the helper writes JPEG XL in its
// container, whose box gives the codestream's length). The one exception is
// a JPEG XL picture written as a bare codestream, which gives no lengths to
// read: libjxl decodes it off the main thread, one at a time
// (JPEGXLCodestream); where libjxl cannot be loaded it passes by its
// signature, and the log says so. A folder output (frames, an HLS
// package) holds files, none of them empty, and its playlist where it has
// one. A problem is a sentence for the user that names the file; on a
// volume without free space it is "No free disk space.", as the writers say
// it.
namespace OutputVerification {

// What the output should be.
struct Expectation final
{
    // How long an audio or video output lasts, in seconds; none when it is
    // not known (or not media).
    std::optional<double> seconds;
    // The output is a folder of the preset's; the name of its playlist,
    // relative to it, when it has one.
    bool isFolder = false;
    std::optional<QString> playlist;
    // The name the problem says: the one the user will know the output by
    // (it may be written under another first); the path's by default.
    std::optional<QString> name;
    // The path a program that reads the output back is given, and the
    // descriptors it is handed, which that path leads to
    // (OutputWorkFolder::handedWriterPath()); the checked path, and none,
    // by default.
    std::optional<QString> probedPath;
    QList<int> handedDescriptors;
    // The checked path's last part is a link of this process's own to the
    // output (OutputWorkFolder::readBackPath()): the check reads the file it
    // leads to, where a link anywhere else is no output.
    bool throughOwnLink = false;
    // Stops the check: a program it runs is stopped, and problem() throws
    // Spawnery::CancellationError.
    std::stop_token stop;

    // A folder of the preset's own entries: an HLS package has its master
    // playlist, frames have none.
    static Expectation folder(const OutputFolder::OwnEntry& entries, std::optional<double> seconds);
};

// How much shorter than expected an audio or video output may be: half a
// second, or 2 % of a long one (an encoder's frame and packet rounding, a
// trim's rounding to a tenth of a second). A longer output is never a
// broken one.
double allowedShortfall(double expectedSeconds);

// The problem of the output at the path, in words; none when it is whole.
QCoro::Task<std::optional<QString>> problem(QString path, Expectation expectation);

// The parts of problem(), each on its own.
//
// A file read back without a decoder: it exists, is a regular file that is
// not empty and can be read; a JPEG, PNG, WebP or PDF file (by its
// extension) starts with its signature and ends as such a file ends, and an
// AVIF, HEIC, JPEG 2000, JPEG XL, TIFF, BMP or GIF file is whole by its
// structure (PictureStructure::isWhole). A bare JPEG XL codestream passes
// here by its signature: only problem() decodes it.
std::optional<QString> problemOfFile(const QString& path);
// Whether the file is audio or video (or any other kind that the probe, or
// for MP4, MOV, M4A and Matroska their structure, reads back), by its
// extension: everything but pictures, documents and texts.
bool isProbed(const QString& path);
// The problem that the probe text of a media output shows: it opened no
// container, holds no stream, or lasts less than expected.
std::optional<QString> problemOfProbe(const QString& probeText, const QString& fileName,
                                      std::optional<double> expectedSeconds);
// The problem that the structure of an MP4, MOV, M4A or Matroska output
// shows, as problemOfProbe() words the probe's: a length or offset past its
// end, no track or no frame of its tracks, frames that end well before the
// time it says it lasts, or less time than expected; a read that failed in
// the system's words; a file that got shorter, grew or changed while it was
// read, each in words of its own.
std::optional<QString> problemOfStructure(const ContainerStructure::Reading& reading, const QString& fileName,
                                          std::optional<double> expectedSeconds);
// The folder holds at least one file, every file in it is a regular file
// that is not empty, and the playlist is there.
std::optional<QString> problemOfFolder(const QString& path, const std::optional<QString>& playlist);
// The output of a check that passed, as it stands at its name once it got
// there (before an original goes for it): a file is read back as
// problemOfFile() reads it; a folder, whose files the check read already,
// is still a folder there, no link, with its playlist where it has one.
std::optional<QString> problemAtName(const QString& path, const Expectation& expectation);

// The problem said as a full volume when the volume that holds the path
// has (next to) no free space left: "No free disk space.", as the writers
// say it (the conversion names the folder, fullVolumeText()).
QString inWordsOfTheVolume(const QString& problem, const QString& path);

// A full volume in words, naming the folder the output was to go in: "No
// free disk space in /media/card/clips.".
QString fullVolumeText(const QString& folder);

} // namespace OutputVerification
