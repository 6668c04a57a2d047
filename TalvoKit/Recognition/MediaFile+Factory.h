#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include "Spawnery/Spawnery+Queue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <stop_token>

// The recognition of input files: any URL becomes the media file of its
// kind (audio, video, image sequence, picture, PDF, text) or fails with a
// MediaFile::ProcessingError that names the file. Pictures, PDF documents
// and text files are settled by their extension, extension-less still
// pictures by their first bytes, animated WebP files by their frames;
// everything else is probed with "ffmpeg -i <path>" on the probe queue and
// read by the probe-output parser. Nothing is cached: every call examines
// the file anew. Main thread; calls for different files may run at once,
// and their probes run side by side up to the probe queue's limit.
namespace MediaFileFactory {

// How a recognition runs.
struct Options final
{
    // Silences the probe task's per-line log; the recognition's own log
    // entries are always written.
    bool suppressLogging = false;
    // A video looks for its side subtitle and audio files. Side-file
    // candidates are recognised with this off, so that two candidates never
    // probe each other without end.
    bool detectSideFiles = true;
    // Once stop is requested, the probe that runs is stopped and the
    // recognition fails; a probe still waiting in the queue never launches.
    std::stop_token stopToken = {};
};

// The queue the probes wait on: as many at once as the machine has logical
// processors. The runner's queues are their owners' to size.
std::shared_ptr<Spawnery::Queue> probeQueue();
// Replaces it for the probes made from then on (none restores the default)
// and gives back the one it replaced.
std::shared_ptr<Spawnery::Queue> setProbeQueue(std::shared_ptr<Spawnery::Queue> queue);

// The media file for the URL (symbolic links followed). Fails only with
// MediaFile::ProcessingError: every other failure is logged and becomes its
// unknown case for the resolved URL.
QCoro::Task<std::unique_ptr<MediaFile>> mediaFile(QUrl url, Options options = {});

// The same, refusing a file that is not a T (with allowSubclasses false:
// not exactly a T) with the file-type mismatch error for the given URL.
template<typename T>
QCoro::Task<std::unique_ptr<T>> mediaFile(bool allowSubclasses, QUrl url, Options options = {});

// The media file that a probe text describes for the file at the URL.
// Fails with ProcessingError (unrecognised format, DRM protection) and with
// the errors of reading a WebP file and extracting its frames.
QCoro::Task<std::unique_ptr<MediaFile>> mediaFileFromProbeOutput(QString text, QUrl url, Options options = {});

// The probe's command line after the program: "-i" and the plain path.
QStringList probeArguments(const QUrl& url);

// Whether the head of a file (its first 1024 bytes, in UTF-8) is the text
// of a playlist or file list that FFmpeg would follow to other files: an HLS
// playlist, a concat list, a DASH manifest. Such a file is refused before
// FFmpeg opens what it names.
bool startsAsFileList(const QByteArray& head);

// Whether the first 64 bytes hold a WebP animation chunk ("ANIM", "ANMF").
bool hasWebPAnimationChunk(const QByteArray& data);

// Whether a GIF or PNG file is animated: it holds more than one frame (an
// animated PNG announces its frames in an "acTL" chunk). A still GIF or PNG,
// and a file that cannot be read, stays a picture.
bool isAnimatedPicture(const QString& path);

} // namespace MediaFileFactory

template<typename T>
QCoro::Task<std::unique_ptr<T>> MediaFileFactory::mediaFile(bool allowSubclasses, QUrl url, Options options)
{
    auto recognising = mediaFile(url, options);
    std::unique_ptr<MediaFile> file = co_await recognising;
    const bool fits = allowSubclasses ? qobject_cast<T*>(file.get()) != nullptr
                                      : file->metaObject() == &T::staticMetaObject;
    if (!fits)
        throw MediaFile::ProcessingError(MediaFile::ProcessingErrorType::fileTypeMismatch, url);
    co_return std::unique_ptr<T>(static_cast<T*>(file.release()));
}
