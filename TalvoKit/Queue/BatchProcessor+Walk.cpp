/*
 * Turns a list of URLs into media files by walking single files, folders, DVD folders and
 * playlists. At each level the recognitions of the files are started together, then the items are
 * visited in order and each result is awaited, so the files keep the order of the list. One Walk
 * object is shared through the recursion and remembers what was visited. A playlist becomes a
 * batch of its own and a DVD folder places its titles in the queue itself, so neither yields files
 * to the caller. A failed step is recorded and the walk goes on.
 */
#include "TalvoKit/Queue/BatchProcessor.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Values/BackgroundWork.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Foundation/SequenceExtensions.h"
#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/String+Compare.h"
#include "HVCore/Text/StringExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <sys/stat.h>

namespace {

const QString videoTSName = QStringLiteral("VIDEO_TS");
const QString folderSettingsName = QStringLiteral(".DS_Store");

// The error must not be null, since rethrowing a null exception pointer is undefined; the callers
// pass one only after a failure.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HVError& hvError) {
        return hvError.errorDescription();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString lowerExtension(const QUrl& url)
{
    // Lower case lets the callers compare with plain literals: "Mix.M3U8" gives "m3u8".
    return QFileInfo(url.toLocalFile()).suffix().toLower();
}

QString lastComponent(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

// Every entry of the folder, hidden ones included, ordered by name without
// regard to case and diacritics. Throws when the folder cannot be listed.
QList<QUrl> sortedEntries(const QString& path)
{
    DIR* directory = ::opendir(QFile::encodeName(path).constData());
    if (directory == nullptr)
        throw HVError(QStringLiteral("The folder \"%1\" could not be read: %2")
                          .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    QStringList names;
    while (const dirent* entry = ::readdir(directory)) {
        const QString name = QFile::decodeName(entry->d_name);
        // These two lead back to the folder itself and its parent, so they must not become items
        // of the walk.
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(directory);
    names = HV::Collection::sorted(names, [](const QString& name) { return name; },
                                 HV::String::CompareOptions(HV::String::CompareOption::caseInsensitive)
                                     | HV::String::CompareOption::diacriticInsensitive);
    QList<QUrl> urls;
    for (const QString& name : std::as_const(names))
        urls.append(QUrl::fromLocalFile(QDir(path).filePath(name)));
    return urls;
}

// The URL is taken by value because the coroutine can outlive the caller's argument; the
// background work gets its own copy of the path.
QCoro::Task<QList<QUrl>> listFolder(QUrl folder)
{
    const QString path = folder.toLocalFile();
    auto listing = runInBackground([path] { return sortedEntries(path); });
    co_return co_await listing;
}

// The playlist's bytes. A file without a size (a pipe) is read to one byte
// past the size limit, so that it is held to it too.
QByteArray playlistContents(const QString& path)
{
    const auto tooLarge = [&] {
        return HVError(QStringLiteral("The playlist \"%1\" is larger than %2 MB.")
                           .arg(QFileInfo(path).fileName())
                           .arg(BatchProcessor::maximumPlaylistSize / (1024 * 1024)));
    };
    // Only a regular file: a FIFO named as a playlist never blocks the walk.
    std::unique_ptr<QFile> opened;
    try {
        // The size limit is already applied on opening; its failure is translated to the same
        // message as the later checks, so the user reads one wording for it.
        opened = HV::RegularFileReading::open(path, BatchProcessor::maximumPlaylistSize, QStringLiteral("a playlist"));
    } catch (const HV::RegularFileReading::Error& error) {
        if (error.kind() == HV::RegularFileReading::Error::Kind::tooLarge)
            throw tooLarge();
        throw HVError(QStringLiteral("The playlist \"%1\" could not be read: %2").arg(path, error.errorDescription()));
    }
    QFile& file = *opened;
    const qint64 size = file.size();
    if (size > BatchProcessor::maximumPlaylistSize)
        throw tooLarge();
    // Reading allocates what it is asked for: the file's own size when known.
    QByteArray data = file.read((size > 0 ? size : BatchProcessor::maximumPlaylistSize) + 1);
    if (file.error() != QFileDevice::NoError)
        throw HVError(QStringLiteral("The playlist \"%1\" could not be read: %2").arg(file.fileName(), file.errorString()));
    // A playlist of exactly the limit passes. Without the extra byte requested above, a longer one
    // would be cut to that length and look complete.
    if (data.size() > BatchProcessor::maximumPlaylistSize)
        throw tooLarge();
    return data;
}

// The playlist's text: strict UTF-8 for ".m3u8"; for ".m3u" the encoding of
// its byte-order mark, else UTF-8, else the encoding a detector proposes.
QString playlistText(const QByteArray& data, const QString& path, bool strictUTF8)
{
    if (strictUTF8) {
        if (std::optional<QString> text = EncodingManager::decode(data, StringEncoding::utf8()))
            return *text;
    } else {
        // The first candidate that decodes wins, so the detector's proposal counts only when the
        // mark and UTF-8 have both failed.
        QList<StringEncoding> candidates;
        if (const std::optional<StringEncoding> mark = EncodingManager::byteOrderMarkEncoding(data))
            candidates.append(*mark);
        candidates.append(StringEncoding::utf8());
        if (const std::optional<StringEncoding> detected = EncodingManager::detectedEncoding(data))
            candidates.append(*detected);
        for (const StringEncoding encoding : std::as_const(candidates)) {
            if (std::optional<QString> text = EncodingManager::decode(data, encoding))
                return *text;
        }
    }
    throw HVError(QStringLiteral("The playlist \"%1\" is not valid text.").arg(QFileInfo(path).fileName()));
}

// Whether the walk recognises the item as a file of its own when it reaches
// it (what _processFile does not turn away, list or walk into).
bool isRecognisedAsFile(const QUrl& url, const QStringList& relativePathComponents)
{
    const QString extension = lowerExtension(url);
    // These tests must agree with the branches of _processFile. If they accept more, a name is
    // listed as pending that no recognition will settle; if less, a file is read only when its
    // turn comes. A subtitle file named directly is recognised, while one found inside a folder is
    // not.
    return !HV::URL::isDirectory(url) && extension != QLatin1String("m3u") && extension != QLatin1String("m3u8")
           && lastComponent(url) != folderSettingsName
           && !(MediaFile::ExtensionFilters::subtitles().contains(extension) && !relativePathComponents.isEmpty());
}

// A folder or file by device and inode, links followed; none when it cannot
// be examined.
std::optional<std::pair<dev_t, ino_t>> identity(const QUrl& url)
{
    struct stat information {};
    if (::stat(QFile::encodeName(url.toLocalFile()).constData(), &information) != 0)
        return std::nullopt;
    return std::pair<dev_t, ino_t>(information.st_dev, information.st_ino);
}

} // namespace

// The state of one _processURLs call. The coroutines of the recursion hold it by shared pointer,
// so it lives until the last of them is done.
struct BatchProcessor::Walk final
{
    // Identity rather than path is the key, so a file and a link to it count once, and a folder
    // linked into itself does not send the walk round for ever.
    QSet<std::pair<dev_t, ino_t>> items;
    std::stop_token stop;
    // Whether the files it finds are the current batch's pending files.
    bool listsPendingFiles = false;
    // How the files of the groups it makes count for their start.
    ConversionGroup::FileAddingMode mode = ConversionGroup::FileAddingMode::regular;
    // Where the batches of the playlists it walks go; none: queued.
    std::shared_ptr<QList<Batch>> playlists;
    // A file its list names more than once is taken each time.
    bool repeatsNamedFiles = false;

    // The recognitions' options: logged, with side files, stopped with the walk.
    MediaFileFactory::Options options() const
    {
        MediaFileFactory::Options options;
        options.stopToken = stop;
        return options;
    }

    // Whether the item is new to the walk; it is remembered. An item that
    // cannot be examined counts as new (its recognition says why it fails).
    bool isNew(const QUrl& url)
    {
        // Asking changes the answer: a second call for the same item returns false, so it is asked
        // once per visit.
        const std::optional<std::pair<dev_t, ino_t>> key = identity(url);
        if (!key)
            return true;
        if (items.contains(*key))
            return false;
        items.insert(*key);
        return true;
    }
};

// Wraps the move-only task so that a shared pointer to it can sit in a list and also be held by
// the coroutine that awaits it.
struct BatchProcessor::StartedRecognition
{
    QCoro::Task<std::unique_ptr<MediaFile>> task;
};

void BatchProcessor::startRecognitions(const QList<QUrl>& urls, const QStringList& relativePathComponents,
                                       const MediaFileFactory::Options& options, Walk* walk)
{
    // Of a film, a folder and an "m3u8" file, only the film is started here; the other two are
    // dealt with when the walk reaches them.
    QList<QUrl> started;
    for (const QUrl& url : urls) {
        if (isRecognisedAsFile(url, relativePathComponents))
            started.append(url);
    }
    // The names first, so that they show before any file is read.
    if (walk && walk->listsPendingFiles)
        addPendingFiles(started);
    // A URL that occurs twice gets two recognitions under the same key, which recognition() takes
    // one after the other. The tasks begin to run as they are created, before anyone awaits them.
    for (const QUrl& url : std::as_const(started)) {
        m_startedRecognitions[url].append(
            std::make_shared<StartedRecognition>(StartedRecognition{MediaFileFactory::mediaFile(url, options)}));
    }
}

void BatchProcessor::addPendingFiles(const QList<QUrl>& urls)
{
    // An empty list sends no signal, so a level without files stays silent.
    if (urls.isEmpty())
        return;
    m_pendingFiles.append(urls);
    Q_EMIT pendingFilesAdded(urls);
}

void BatchProcessor::takePendingFiles(const QList<QUrl>& urls)
{
    QList<QUrl> taken;
    for (const QUrl& url : urls) {
        // Removes one occurrence per URL given, so a file listed twice stays pending once after
        // the first call. The signal names only the URLs that really were listed.
        if (m_pendingFiles.removeOne(url))
            taken.append(url);
    }
    if (!taken.isEmpty())
        Q_EMIT pendingFilesTaken(taken);
}

void BatchProcessor::dropStartedRecognitions(const QList<QUrl>& urls)
{
    // What the walk did not reach runs on to its end unheard.
    for (const QUrl& url : urls)
        m_startedRecognitions.remove(url);
}

// Hands out the recognition started earlier for this URL, or starts one now with the given
// options.
QCoro::Task<std::unique_ptr<MediaFile>> BatchProcessor::recognition(QUrl url, MediaFileFactory::Options options)
{
    std::shared_ptr<StartedRecognition> started;
    if (const auto found = m_startedRecognitions.find(url); found != m_startedRecognitions.end()) {
        // The task leaves the map before it is awaited, and the local pointer keeps it alive
        // through the suspension. An emptied list is erased at once, so a list found in the map
        // has at least one element and takeFirst() is valid.
        started = found->takeFirst();
        if (found->isEmpty())
            m_startedRecognitions.erase(found);
    }
    if (!started) {
        auto recognising = MediaFileFactory::mediaFile(url, options);
        co_return co_await recognising;
    }
    co_return co_await started->task;
}

// Adds one error for the failed URL and logs it. An error that is already a ProcessingError goes
// in unchanged. The other URL, when given, appears in the log line only.
void BatchProcessor::recordFailure(const QUrl& url, std::exception_ptr error, std::optional<QUrl> loggedURL)
{
    try {
        std::rethrow_exception(error);
    } catch (const MediaFile::ProcessingError& processingError) {
        appendError(processingError);
    } catch (const HVError& otherError) {
        // A cause told in words (a program that could not be started) is
        // said with the file's name; only a failure without one is unknown.
        const QString cause = otherError.errorDescription();
        appendError(cause.isEmpty() ? MediaFile::ProcessingError(MediaFile::ProcessingErrorType::unknown, url)
                                    : MediaFile::ProcessingError(url, cause));
    } catch (...) {
        appendError(MediaFile::ProcessingError(MediaFile::ProcessingErrorType::unknown, url));
    }
    const QString description = describe(error);
    HVLog([&] {
        return QStringLiteral("Failed to create a media file from ") + loggedURL.value_or(url).toString()
               + QStringLiteral(": ") + description;
    });
}

// Awaits a step and turns an exception into an empty result, so one bad file does not end the loop
// that called it. The failure is recorded only if the processor still exists when the step
// finishes.
template<typename Value>
QCoro::Task<std::optional<Value>> BatchProcessor::recordingFailure(QCoro::Task<Value> step, QUrl url,
                                                                   std::optional<QUrl> loggedURL)
{
    const QPointer<BatchProcessor> self(this);
    std::optional<Value> value;
    std::exception_ptr failure;
    try {
        value = co_await step;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure)
        recordFailure(url, failure, std::move(loggedURL));
    co_return std::move(value);
}

// The form for steps without a value: true when the step ran through, false when it threw.
QCoro::Task<bool> BatchProcessor::recordingFailure(QCoro::Task<> step, QUrl url)
{
    const QPointer<BatchProcessor> self(this);
    std::exception_ptr failure;
    try {
        co_await step;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure)
        recordFailure(url, failure);
    co_return !failure;
}

// Walks the top-level items in order. What one item yields is delivered once it is completely
// walked, so a folder of 20 files arrives in one call; the returned list holds the files of the
// items walked.
QCoro::Task<BatchProcessor::MediaFiles> BatchProcessor::_processURLs(QList<QUrl> urls, std::stop_token stop,
                                                                     std::function<void(const MediaFiles&)> deliver,
                                                                     ConversionGroup::FileAddingMode mode,
                                                                     std::shared_ptr<QList<Batch>> playlists,
                                                                     bool repeatsNamedFiles)
{
    const QPointer<BatchProcessor> self(this);
    MediaFiles result;
    const auto walk = std::make_shared<Walk>();
    walk->stop = std::move(stop);
    // Pending names are kept only for a caller that takes files as they come.
    walk->listsPendingFiles = bool(deliver);
    walk->mode = mode;
    walk->playlists = std::move(playlists);
    walk->repeatsNamedFiles = repeatsNamedFiles;
    // Comes before the loop, so that later files are already being read while the first is
    // awaited.
    startRecognitions(urls, {}, walk->options(), walk.get());
    for (const QUrl& url : std::as_const(urls)) {
        auto processing = _processFile(url, {}, walk);
        MediaFiles files = co_await processing;
        // The processor can be destroyed during the wait; from here on no member may be touched
        // unless this pointer is still set.
        if (!self)
            co_return result;
        if (deliver && !files.isEmpty())
            deliver(files);
        result.append(files);
    }
    // Items that were stopped or already visited never took their recognition. Left in the map, it
    // would be handed to a later walk that meets the same URL.
    dropStartedRecognitions(urls);
    co_return result;
}

// Handles one item: a DVD folder, another folder (by calling itself for the entries), a playlist
// or a file. The path components are the names of the folders walked through so far; they are
// empty for an item named directly.
QCoro::Task<BatchProcessor::MediaFiles> BatchProcessor::_processFile(QUrl url, QStringList relativePathComponents,
                                                                     std::shared_ptr<Walk> walk)
{
    const QPointer<BatchProcessor> self(this);
    const bool recursive = TalvoKitSettings::kit().processDirectoriesRecursively();
    // A file the walk listed as pending stays so until it is in the queue,
    // or it goes as soon as it yields nothing.
    const bool pending = walk->listsPendingFiles && isRecognisedAsFile(url, relativePathComponents);
    const auto yieldedNothing = [&] {
        if (pending && self)
            takePendingFiles({url});
        return MediaFiles{};
    };
    // Tested before the item is remembered as visited, and the pending name is still given back.
    if (walk->stop.stop_requested())
        co_return yieldedNothing();
    // Applies only to files named directly: with the switch on, a list naming one song twice
    // yields it twice. Such a file skips isNew() and is not remembered; folders are still visited
    // once.
    const bool repeatable = walk->repeatsNamedFiles && relativePathComponents.isEmpty() && !HV::URL::isDirectory(url);
    if (!repeatable && !walk->isNew(url)) {
        HVLog([&] { return QStringLiteral("Skipping ") + url.toString() + QStringLiteral(", which this walk has already visited."); });
        co_return yieldedNothing();
    }
    if (HV::URL::isDirectory(url)) {
        if (lastComponent(url) == videoTSName) {
            setCurrentURL(url);
            auto processing = recordingFailure(_processVIDEOTSFolderContents(url, walk->mode), url);
            co_await processing;
            co_return {};
        }
        auto listing = recordingFailure(listFolder(url), url);
        const std::optional<QList<QUrl>> entries = co_await listing;
        if (!self || !entries)
            co_return {};
        // Grows by one name per level: a file in "Season 1" inside the dropped folder "Series"
        // gets the components "Series" and "Season 1".
        const QStringList components = relativePathComponents + QStringList{lastComponent(url)};
        MediaFiles result;
        startRecognitions(*entries, components, walk->options(), walk.get());
        for (const QUrl& entry : *entries) {
            // Without recursion the folder's own files are still taken and only its subfolders are
            // left out.
            if (!recursive && HV::URL::isDirectory(entry))
                continue;
            auto processing = _processFile(entry, components, walk);
            MediaFiles files = co_await processing;
            if (!self)
                co_return result;
            result.append(files);
        }
        dropStartedRecognitions(*entries);
        co_return result;
    }

    const QString extension = lowerExtension(url);
    if (extension == QLatin1String("m3u") || extension == QLatin1String("m3u8")) {
        auto processing = recordingFailure(_processPlaylist(url, walk), url);
        co_await processing;
        co_return {};
    }
    if (lastComponent(url) == folderSettingsName)
        co_return {};
    setCurrentURL(url);
    if (MediaFile::ExtensionFilters::subtitles().contains(extension) && !relativePathComponents.isEmpty())
        co_return {};
    auto recognising = recordingFailure(recognition(url, walk->options()), url);
    std::optional<std::unique_ptr<MediaFile>> file = co_await recognising;
    // A failure is already recorded at this point. A file recognised after the stop was requested
    // is discarded, and its pending name is given back.
    if (!self || !file || walk->stop.stop_requested())
        co_return yieldedNothing();
    // The name stays in the pending list for now; this second list notes that its recognition
    // succeeded.
    if (pending)
        m_recognisedPendingFiles.append(url);
    QStringList components = relativePathComponents;
    // With the setting off, "Series" and "Season 1" become "Season 1" alone, and a file directly
    // in "Series" gets no components. An item named directly has none to remove.
    if (!TalvoKitSettings::kit().includeRootFolderInSubpath() && !components.isEmpty())
        components.removeFirst();
    (*file)->setRelativePathComponents(components);
    co_return MediaFiles{std::shared_ptr<MediaFile>(std::move(*file))};
}

// Reads and resolves the lines without touching a processor, since _processPlaylist runs it in the
// background.
QList<QUrl> BatchProcessor::playlistEntries(const QByteArray& contents, const QString& playlistPath)
{
    const bool strict = QFileInfo(playlistPath).suffix().toLower() == QLatin1String("m3u8");
    const QString text = playlistText(contents, playlistPath, strict);
    const QDir folder = QFileInfo(playlistPath).absoluteDir();
    QList<QUrl> urls;
    for (const QString& line : HV::String::lines(text)) {
        // Trimming serves the blank test only; the path is used with the spaces it has, and "#"
        // marks a comment only as the first character.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Relative lines count from the playlist's folder: "../x/b.mp3" in /music/lists/a.m3u
        // becomes /music/x/b.mp3. An absolute path stays as it is.
        urls.append(QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath(line))));
    }
    return urls;
}

QCoro::Task<> BatchProcessor::_processPlaylist(QUrl url, std::shared_ptr<Walk> walk)
{
    const QPointer<BatchProcessor> self(this);
    const QString path = url.toLocalFile();
    auto reading = runInBackground([path] { return playlistEntries(playlistContents(path), path); });
    QList<QUrl> urls = co_await reading;
    if (!self)
        co_return;
    // The entries are not walked here. They form a batch aimed at a new group named after the
    // playlist file, with the file-adding mode of this walk.
    Batch batch(urls, IntakeTarget::toNewGroup(lastComponent(url)), walk->mode);
    // A caller that passed a list receives the batch there; otherwise it joins the processor's
    // queue.
    if (walk->playlists) {
        walk->playlists->append(std::move(batch));
        co_return;
    }
    // The queue is changed through its setter on a copy, not in place, so the change passes
    // through setQueuedBatches().
    QList<Batch> queued = m_queuedBatches;
    queued.append(std::move(batch));
    setQueuedBatches(std::move(queued));
}

// Groups the VOB files of a DVD folder by title and places each title in the queue as a unit.
QCoro::Task<> BatchProcessor::_processVIDEOTSFolderContents(QUrl folder, ConversionGroup::FileAddingMode mode)
{
    const QPointer<BatchProcessor> self(this);
    auto listing = listFolder(folder);
    const QList<QUrl> entries = co_await listing;
    if (!self)
        co_return;
    // The map sorts by key; this list keeps the order in which the titles first gave a file, and
    // the placing below follows it.
    QList<QString> keys;
    QMap<QString, MediaFiles> filesByKey;
    QList<QUrl> titleFiles;
    for (const QUrl& entry : entries) {
        if (lowerExtension(entry) == QLatin1String("vob"))
            titleFiles.append(entry);
    }
    // No walk is passed, so these files do not appear among the pending names.
    startRecognitions(titleFiles, {}, MediaFileFactory::Options());
    for (const QUrl& entry : std::as_const(titleFiles)) {
        QStringList parts = QFileInfo(entry.toLocalFile()).completeBaseName().split(QLatin1Char('_'));
        // The last part numbers the piece within a title: VTS_01_1.VOB and VTS_01_2.VOB share the
        // key "VTS_01". Splitting gives at least one part, so there is one to remove; a name
        // without an underscore gets an empty key.
        parts.removeLast();
        const QString key = parts.join(QLatin1Char('_'));
        // The recorded error names the VOB file, while the log line names the folder.
        auto recognising = recordingFailure(recognition(entry, MediaFileFactory::Options()), entry, folder);
        std::optional<std::unique_ptr<MediaFile>> file = co_await recognising;
        if (!self)
            co_return;
        // A failed piece is left out and the others of its title still go in; a title whose pieces
        // all fail gets no key and is not placed.
        if (!file)
            continue;
        if (!filesByKey.contains(key))
            keys.append(key);
        filesByKey[key].append(std::shared_ptr<MediaFile>(std::move(*file)));
    }
    dropStartedRecognitions(titleFiles);
    // Placing waits until the files of the folder have been recognised, so a title reaches the
    // queue with its pieces together and in name order.
    for (const QString& key : std::as_const(keys)) {
        IntakeTarget title = IntakeTarget::toDVDTitle(key);
        ConversionQueue::shared().place(filesByKey.value(key), title, mode);
    }
}
