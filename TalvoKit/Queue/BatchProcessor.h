#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <functional>

#include <memory>
#include <optional>
#include <stop_token>

// Takes batches of opened URLs one at a time, walks them into media files
// (folders in name order, into subfolders when "ZQProcessDirectoriesRecursively"
// of the kit's store is on; playlists become batches of their own; a "VIDEO_TS" folder becomes
// one stitching group per title set) and hands the files to groups. Every
// item that fails becomes one MediaFile::ProcessingError in errors() and a
// log line, and the batch goes on; the batch hands its files and errors to
// its sender (Batch::processed), who shows them: errorsToShow() says which.
// A playlist's batch is walked right after the batch that named it, as part
// of it. Links are followed, but a walk visits each real folder once and
// recognises each real file once, so a link back up the tree ends nowhere.
//
// The conversion queue holds the one processor. Batches cannot be withdrawn
// or cancelled. Main thread; listing, reading and recognition run off it.
// The files of a list of URLs or of a folder are recognised side by side
// (their probes share the probe queue) while the walk takes them in order:
// files, errors and groups come in the order of the walk.
//
// The files of the current batch that the walk has found but not yet handed
// to the queue are its pending files: a file is pending from the moment its
// list (the batch's URLs, a folder's entries) is known, by name alone, until
// it is listed in its group, fails or is passed over.
class BatchProcessor final : public QObject
{
    Q_OBJECT

public:
    using MediaFiles = QList<std::shared_ptr<MediaFile>>;

    BatchProcessor();
    ~BatchProcessor() override;

    const std::optional<Batch>& currentBatch() const { return m_currentBatch; }
    const std::optional<QUrl>& currentURL() const { return m_currentURL; }
    const QList<MediaFile::ProcessingError>& errors() const { return m_errors; }
    const QList<Batch>& queuedBatches() const { return m_queuedBatches; }
    bool isProcessing() const { return _isProcessing; }
    // The pending files of the current batch, in the walk's order.
    const QList<QUrl>& pendingFiles() const { return m_pendingFiles; }

    // Makes the batch current and starts when idle, else queues it. Returns at once.
    void enqueue(Batch batch);
    // The media files of the batch's URLs, without queuing, grouping or asking.
    // Once `stop` is requested the walk recognises nothing more, stops the
    // recognition that runs and gives what it had found.
    QCoro::Task<MediaFiles> process(Batch batch, std::stop_token stop = {});

    // How often, at most, a batch hands the files recognised so far to the
    // queue, in milliseconds (the first ones go at once).
    static constexpr qint64 listingInterval = 100;
    // A playlist larger than this is refused unread.
    static constexpr qint64 maximumPlaylistSize = 64 * 1024 * 1024;
    // The files a playlist's contents name, one a line, relative to the
    // playlist's folder; blank lines and "#" lines are passed over. The text
    // is strict UTF-8 for ".m3u8"; for ".m3u" the encoding of its byte-order
    // mark, else UTF-8, else the encoding a detector proposes. Throws HVError
    // when no encoding reads it. Pure: reads no file.
    static QList<QUrl> playlistEntries(const QByteArray& contents, const QString& playlistPath);
    // The errors a batch shows: all of them when it yielded no media file;
    // else those of files that by their names are video, audio, pictures or
    // PDF documents but could not be read (broken files beside good ones in
    // a folder), and links that never reach a file (to nothing or round in
    // a circle), whatever their names; other files, a stray text or
    // document among videos, stay quietly skipped.
    static QList<MediaFile::ProcessingError> errorsToShow(const QList<MediaFile::ProcessingError>& errors,
                                                          bool yieldedFiles);

Q_SIGNALS:
    void currentBatchChanged();
    void currentURLChanged();
    void errorsChanged();
    void queuedBatchesChanged();
    // Files became pending, after those that were (in the walk's order).
    void pendingFilesAdded(const QList<QUrl>& urls);
    // Files are pending no longer: listed in their groups (emitted after they
    // are), failed (after their errors are recorded) or passed over.
    void pendingFilesTaken(const QList<QUrl>& urls);
    // Emitted when a processing run has ended and nothing waits.
    void processingFinished();

private:
    void _startProcessing();
    QCoro::Task<> _processQueuedBatches();
    QCoro::Task<> _process(Batch batch);
    // One walk: what it has visited (every real folder and file once, by
    // device and inode, however many links lead to it) and its stop.
    struct Walk;
    // `deliver`, when given, gets the files of each of the URLs as soon as
    // the walk has them, in the walk's order.
    // The groups the walk makes itself (a playlist's, a DVD folder's titles)
    // take their files in `mode`.
    // `playlists`, when given, gets the batches of the playlists walked;
    // else they are queued.
    // `repeatsNamedFiles`: a file the list names more than once is taken
    // each time (the files of a stitch); folders are still walked once.
    QCoro::Task<MediaFiles> _processURLs(QList<QUrl> urls, std::stop_token stop = {},
                                         std::function<void(const MediaFiles&)> deliver = {},
                                         ConversionGroup::FileAddingMode mode = ConversionGroup::FileAddingMode::regular,
                                         std::shared_ptr<QList<Batch>> playlists = nullptr,
                                         bool repeatsNamedFiles = false);
    QCoro::Task<MediaFiles> _processFile(QUrl url, QStringList relativePathComponents, std::shared_ptr<Walk> walk);
    QCoro::Task<> _processPlaylist(QUrl url, std::shared_ptr<Walk> walk);
    QCoro::Task<> _processVIDEOTSFolderContents(QUrl folder, ConversionGroup::FileAddingMode mode);

    void setCurrentBatch(std::optional<Batch> batch);
    void setCurrentURL(QUrl url);
    void setErrors(QList<MediaFile::ProcessingError> errors);
    void appendError(MediaFile::ProcessingError error);
    void setQueuedBatches(QList<Batch> batches);
    // Records a failure of the item at the URL; the log names the logged URL
    // (by default the item's).
    void recordFailure(const QUrl& url, std::exception_ptr error, std::optional<QUrl> loggedURL = std::nullopt);
    void addPendingFiles(const QList<QUrl>& urls);
    // Takes one of each of the URLs off the pending files, where it is one.
    void takePendingFiles(const QList<QUrl>& urls);
    // Awaits one step of the walk for the item at the URL. A failure is
    // recorded while this processor lives, and gives no value (false).
    template<typename Value>
    QCoro::Task<std::optional<Value>> recordingFailure(QCoro::Task<Value> step, QUrl url,
                                                       std::optional<QUrl> loggedURL = std::nullopt);
    QCoro::Task<bool> recordingFailure(QCoro::Task<> step, QUrl url);

    // Recognitions started ahead of the walk, by URL in walk order; the walk
    // takes each when it reaches its file.
    struct StartedRecognition;
    // The URLs started are the walk's pending files when it lists them.
    void startRecognitions(const QList<QUrl>& urls, const QStringList& relativePathComponents,
                           const MediaFileFactory::Options& options, Walk* walk = nullptr);
    void dropStartedRecognitions(const QList<QUrl>& urls);
    QCoro::Task<std::unique_ptr<MediaFile>> recognition(QUrl url, MediaFileFactory::Options options);

    QHash<QUrl, QList<std::shared_ptr<StartedRecognition>>> m_startedRecognitions;
    bool _isProcessing = false;
    std::optional<Batch> m_currentBatch;
    std::optional<QUrl> m_currentURL;
    QList<MediaFile::ProcessingError> m_errors;
    QList<Batch> m_queuedBatches;
    QList<QUrl> m_pendingFiles;
    // Pending files recognised but not yet handed to the queue, in order.
    QList<QUrl> m_recognisedPendingFiles;
};
