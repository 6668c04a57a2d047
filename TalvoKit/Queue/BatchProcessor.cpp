/*
 * Runs batches one after another on coroutines: enqueue() starts a run when idle or adds to the
 * waiting list, and a run takes waiting batches first in, first out until none is left. For each
 * batch, _process() walks the URLs, filters the files through the batch's callbacks, places them
 * in the queue and reports files and errors back. Any suspension may outlive the processor, so a
 * QPointer is tested after each wait before members are touched.
 */
#include "TalvoKit/Queue/BatchProcessor.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCore/Logging/HVLog.h"

#include <QElapsedTimer>
#include <QMimeDatabase>
#include <QTimer>

BatchProcessor::BatchProcessor() = default;
BatchProcessor::~BatchProcessor() = default;

void BatchProcessor::setCurrentBatch(std::optional<Batch> batch)
{
    // Emits without comparing, unlike setCurrentURL() and setErrors().
    m_currentBatch = std::move(batch);
    Q_EMIT currentBatchChanged();
}

void BatchProcessor::setCurrentURL(QUrl url)
{
    if (m_currentURL == url)
        return;
    m_currentURL = std::move(url);
    Q_EMIT currentURLChanged();
}

void BatchProcessor::setErrors(QList<MediaFile::ProcessingError> errors)
{
    if (errors == m_errors)
        return;
    m_errors = std::move(errors);
    Q_EMIT errorsChanged();
}

void BatchProcessor::appendError(MediaFile::ProcessingError error)
{
    m_errors.append(std::move(error));
    Q_EMIT errorsChanged();
}

void BatchProcessor::setQueuedBatches(QList<Batch> batches)
{
    m_queuedBatches = std::move(batches);
    Q_EMIT queuedBatchesChanged();
}

void BatchProcessor::enqueue(Batch batch)
{
    // The flag, not m_currentBatch, decides: it is already set while the run waits for the event
    // loop, so a second batch enqueued in the same turn queues up instead of replacing the first.
    if (_isProcessing) {
        QList<Batch> queued = m_queuedBatches;
        queued.append(std::move(batch));
        setQueuedBatches(std::move(queued));
        return;
    }
    setCurrentBatch(std::move(batch));
    _startProcessing();
}

void BatchProcessor::_startProcessing()
{
    _isProcessing = true;
    const QPointer<BatchProcessor> self(this);
    // The zero timer lets enqueue() return before any walking begins, and with this as its context
    // it does not fire once the processor is gone.
    QTimer::singleShot(0, this, [self] {
        // The inner lambda captures nothing and takes the pointer as a parameter, which is copied
        // into the coroutine's frame; a capture would die with the closure at the first
        // suspension.
        [](QPointer<BatchProcessor> processor) -> QCoro::Task<> {
            auto loop = processor->_processQueuedBatches();
            co_await loop;
            if (!processor)
                co_return;
            processor->_isProcessing = false;
            // A slot on currentBatchChanged may enqueue while the finished run clears its batch.
            // The flag is still set then, so that batch lands in the list and needs a fresh run
            // from here.
            if (!processor->m_queuedBatches.isEmpty()) {
                QList<Batch> queued = processor->m_queuedBatches;
                Batch next = queued.takeFirst();
                processor->setQueuedBatches(std::move(queued));
                processor->setCurrentBatch(std::move(next));
                processor->_startProcessing();
                co_return;
            }
            Q_EMIT processor->processingFinished();
        }(self);
    });
}

QCoro::Task<> BatchProcessor::_processQueuedBatches()
{
    const QPointer<BatchProcessor> self(this);
    while (self && m_currentBatch) {
        auto processing = _process(*m_currentBatch);
        co_await processing;
        if (!self)
            co_return;
        if (m_queuedBatches.isEmpty()) {
            setCurrentBatch(std::nullopt);
            co_return;
        }
        QList<Batch> queued = m_queuedBatches;
        Batch next = queued.takeFirst();
        setQueuedBatches(std::move(queued));
        setCurrentBatch(std::move(next));
    }
}

QCoro::Task<> BatchProcessor::_process(Batch batch)
{
    const QPointer<BatchProcessor> self(this);
    const QString name = batch.target.kind == IntakeTarget::Kind::newGroup ? batch.target.name : QStringLiteral("no name");
    HVLog([&] {
        return QStringLiteral("Started processing batch (%1, %2 files)...").arg(name).arg(batch.urls.size());
    });
    // errors() covers one _process() call only; a playlist's nested call clears it as well.
    setErrors({});
    QElapsedTimer timer;
    timer.start();
    // The files are listed as the walk recognises them, a few at a time,
    // not all at its end: a drop of many files shows its first rows at
    // once and the rest as they come.
    ConversionQueue& queue = ConversionQueue::shared();
    MediaFiles placed;
    const auto list = [&](const MediaFiles& files) {
        MediaFiles prepared;
        for (const std::shared_ptr<MediaFile>& file : files) {
            if (!batch.prepare || batch.prepare(*file))
                prepared.append(file);
        }
        if (!prepared.isEmpty()) {
            queue.place(prepared, batch.target, batch.mode);
            placed.append(prepared);
        }
        // Their rows are in their groups now, or they are left out.
        takePendingFiles(std::exchange(m_recognisedPendingFiles, {}));
    };
    // With approveTogether set, the batch is all or nothing, so files are held back until the walk
    // ends.
    const bool together = bool(batch.approveTogether);
    MediaFiles unlisted;
    QElapsedTimer sinceListing;
    const auto playlists = std::make_shared<QList<Batch>>();
    auto walking = _processURLs(
        batch.urls, {},
        [&](const MediaFiles& files) {
            unlisted.append(files);
            // The unstarted timer lets the first files through at once. If more come 40 ms after
            // that listing they wait in unlisted, and files coming at 120 ms take them along. What
            // remains at the end of the walk is listed below.
            if (!together && (!sinceListing.isValid() || sinceListing.elapsed() >= listingInterval)) {
                list(std::exchange(unlisted, {}));
                sinceListing.start();
            }
        },
        batch.mode, playlists, together);
    MediaFiles files = co_await walking;
    if (!self)
        co_return;
    if (!together) {
        list(std::exchange(unlisted, {}));
    } else if (m_errors.isEmpty()) {
        // Prepared one by one first, then approved as a whole.
        MediaFiles prepared;
        bool all = true;
        for (const std::shared_ptr<MediaFile>& file : std::as_const(unlisted)) {
            if (batch.prepare && !batch.prepare(*file)) {
                all = false;
                break;
            }
            prepared.append(file);
        }
        if (all && !prepared.isEmpty() && batch.approveTogether(prepared)) {
            queue.place(prepared, batch.target, batch.mode);
            placed = prepared;
        }
    }
    // Nothing stays pending past its batch.
    m_recognisedPendingFiles.clear();
    // Passes a copy, since the call removes entries from m_pendingFiles itself.
    takePendingFiles(QList<QUrl>(m_pendingFiles));
    // Copied before the playlists run, because each of their _process() calls resets m_errors.
    QList<MediaFile::ProcessingError> errors = m_errors;
    // The playlists' batches are part of this one, their files prepared
    // alike.
    for (Batch& playlist : *playlists) {
        playlist.prepare = batch.prepare;
        // The references stay valid because each playlist is awaited here and calls this before
        // its _process() ends. Playlists inside playlists add up the same way, level by level.
        playlist.processed = [&](const MediaFiles& found, const QList<MediaFile::ProcessingError>& failed) {
            placed.append(found);
            errors.append(failed);
        };
        auto walkingPlaylist = _process(std::move(playlist));
        co_await walkingPlaylist;
        if (!self)
            co_return;
    }
    // Called even when nothing was placed, so the sender still gets the errors.
    if (batch.processed)
        batch.processed(placed, errors);
    if (!files.isEmpty()) {
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        HVLog([&] {
            return QStringLiteral("Processed batch (%1, %2 files) in %3 seconds.")
                .arg(name)
                .arg(batch.urls.size())
                .arg(QString::number(seconds, 'g', 17));
        });
    }
}

QList<MediaFile::ProcessingError> BatchProcessor::errorsToShow(const QList<MediaFile::ProcessingError>& errors,
                                                               bool yieldedFiles)
{
    if (!yieldedFiles)
        return errors;
    const QMimeDatabase types;
    QList<MediaFile::ProcessingError> broken;
    for (const MediaFile::ProcessingError& error : errors) {
        // Dropped only when the batch yielded files; otherwise the early return above has already
        // shown it.
        if (error.errorType() == MediaFile::ProcessingErrorType::blacklisted)
            continue;
        // A link that never reaches a file is no stray: whatever its name,
        // what the user meant to drop is not there.
        if (error.errorType() == MediaFile::ProcessingErrorType::danglingLink
            || error.errorType() == MediaFile::ProcessingErrorType::linkLoop
            || error.errorType() == MediaFile::ProcessingErrorType::linkRefused) {
            broken.append(error);
            continue;
        }
        // Goes by the name alone, without reading the file: a broken "clip.mp4" is kept as video,
        // while "notes.txt" is dropped.
        const QMimeType type = types.mimeTypeForFile(error.url().toLocalFile(), QMimeDatabase::MatchExtension);
        const QString name = type.name();
        const bool media = name.startsWith(QLatin1String("video/")) || name.startsWith(QLatin1String("audio/"))
                           || name.startsWith(QLatin1String("image/")) || name == QLatin1String("application/pdf");
        if (media)
            broken.append(error);
    }
    return broken;
}

QCoro::Task<BatchProcessor::MediaFiles> BatchProcessor::process(Batch batch, std::stop_token stop)
{
    // Only the URLs are used; the batch's target, mode and callbacks play no part here.
    auto walking = _processURLs(batch.urls, std::move(stop));
    co_return co_await walking;
}
