/*
 * Splits a request's URLs into special items and a batch, and gathers the results of both in one
 * IntakeReport. Special items go to the installed handler on a later turn of the event loop; the
 * batch goes to the installed batch handler or else to the queue, whose walk answers through a
 * completion that take() awaits. Files read already are prepared and placed after that walk, and
 * the special items' results are awaited last. Both hooks are static state shared by all requests,
 * and drop-zone requests branch off before any of this.
 */
#include "TalvoKit/Queue/Intake.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroup.h"

#include "HVCore/Concurrency/Completion.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

#include <utility>

namespace {

// The static is built on first use, and the returned reference lets the setter swap the handler in
// place. An empty function means that none is installed.
Intake::SpecialItemHandler& currentSpecialItemHandler()
{
    static Intake::SpecialItemHandler handler;
    return handler;
}

Intake::BatchHandler& currentBatchHandler()
{
    static Intake::BatchHandler handler;
    return handler;
}

// What one batch's walk gave: its files and the errors it recorded.
struct BatchOutcome final
{
    QList<std::shared_ptr<MediaFile>> files;
    QList<MediaFile::ProcessingError> errors;
};

} // namespace

// MARK: - Hooks

Intake::SpecialItemHandler Intake::setSpecialItemHandler(SpecialItemHandler handler)
{
    return std::exchange(currentSpecialItemHandler(), std::move(handler));
}

Intake::BatchHandler Intake::setBatchHandler(BatchHandler handler)
{
    return std::exchange(currentBatchHandler(), std::move(handler));
}

std::optional<Intake::SpecialItem> Intake::specialItem(const QUrl& url)
{
    // Only the part after the last dot counts, in any case: "Disc.CUE" is a chapter file.
    // Extensions come before the scheme, so an automation URL whose path ends in ".json" is a
    // chapter file too.
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension == QLatin1String("edl") || extension == QLatin1String("cue") || extension == QLatin1String("json"))
        return SpecialItem::chapterFile;
    if (extension == QLatin1String("264") || extension == QLatin1String("sec"))
        return SpecialItem::ipCameraRecording;
    // QUrl folds a scheme to lower case when it parses it ("Talvo:" arrives
    // as "talvo:"), as schemes are case-insensitive.
    if (!url.scheme().isEmpty() && url.scheme() == automationScheme)
        return SpecialItem::automationURL;
    return std::nullopt;
}

// MARK: - Taking

bool Intake::prepared(const std::function<bool(MediaFile&)>& prepare, MediaFile& file,
                      QList<IntakeReport::Failure>& failures)
{
    if (!prepare)
        return true;
    try {
        return prepare(file);
    } catch (...) {
        // current_exception() keeps the error alive beyond the catch block, whatever its type, so
        // that the report can carry it.
        failures.append({file.url(), std::current_exception()});
        return false;
    }
}

QCoro::Task<IntakeReport> Intake::take(IntakeRequest request)
{
    // The group is copied into the guard before the request is moved into the drop-zone branch.
    // The guard runs on every way out of the coroutine, an exception included, so a request that
    // ends early still gives up its hold on the group.
    const auto ended = qScopeGuard([group = request.target.group] { requestEnded(group); });
    if (request.target.kind == IntakeTarget::Kind::dropZone) {
        auto sorting = takeIntoDropZone(std::move(request));
        co_return co_await sorting;
    }

    IntakeReport report;
    ConversionQueue& queue = ConversionQueue::shared();
    QList<HV::Completion<QList<IntakeReport::Failure>>> specialItems;
    if (!request.urls.isEmpty()) {
        QList<QUrl> remaining;
        for (const QUrl& url : std::as_const(request.urls)) {
            const std::optional<SpecialItem> kind = request.takesOutSpecialItems ? specialItem(url) : std::nullopt;
            if (!kind) {
                remaining.append(url);
                continue;
            }
            report.takenOut.append(url);
            // Handed on the next turn, so that nothing is read before
            // take() first returns; their work runs beside the walk.
            HV::Completion<QList<IntakeReport::Failure>> handled;
            // This copy and the one in the timer's closure must share one state: completing the
            // latter ends the wait on the former at the end of take().
            specialItems.append(handled);
            QTimer::singleShot(0, QCoreApplication::instance(), [url, kind = *kind, handled]() mutable {
                if (const SpecialItemHandler& handler = currentSpecialItemHandler()) {
                    // The lambda captures nothing, as its closure is gone once this statement ends
                    // while the coroutine may still be suspended. Its parameters live in the
                    // coroutine's frame and last as long as it does.
                    [](QCoro::Task<QList<IntakeReport::Failure>> work,
                       HV::Completion<QList<IntakeReport::Failure>> end) mutable -> QCoro::Task<> {
                        QList<IntakeReport::Failure> failures;
                        try {
                            failures = co_await work;
                        } catch (...) {
                            HVLog("A special item's task failed unexpectedly.");
                        }
                        // Reached after a failed task too, then with an empty list, so that take()
                        // does not wait forever.
                        end.complete(std::move(failures));
                    }(handler(url, kind), handled);
                } else {
                    HVLog([&] { return QStringLiteral("Nothing takes the special item ") + url.toString(); });
                    handled.complete({});
                }
            });
        }
        // Only special items make an empty batch.
        Batch batch(std::move(remaining), request.target, request.addingMode);
        // What the request's own steps refuse goes into the report beside
        // the walk's errors.
        const auto refused = std::make_shared<QList<IntakeReport::Failure>>();
        // The closures share ownership of the refused list, since a batch handler may keep the
        // batch beyond the end of take().
        if (request.prepare) {
            batch.prepare = [prepare = request.prepare, refused](MediaFile& file) {
                return prepared(prepare, file, *refused);
            };
        }
        if (request.approveTogether) {
            batch.approveTogether = [approve = request.approveTogether, refused](const QList<std::shared_ptr<MediaFile>>& files) {
                try {
                    approve(files);
                    return true;
                } catch (...) {
                    refused->append({files.first()->url(), std::current_exception()});
                    return false;
                }
            };
        }
        if (const BatchHandler& handler = currentBatchHandler()) {
            // No walk is awaited on this path, so the URLs add nothing to addedFiles, groups or
            // the walk's failures.
            report.handedOver = true;
            handler(std::move(batch));
        } else {
            // The processor calls the batch's `processed` once its walk has
            // ended; the intake goes on in a later turn.
            HV::Completion<BatchOutcome> end;
            batch.processed = [end](const QList<std::shared_ptr<MediaFile>>& files,
                                    const QList<MediaFile::ProcessingError>& errors) mutable {
                end.complete({files, errors});
            };
            queue.processBatch(std::move(batch));
            const BatchOutcome outcome = co_await end;
            report.addedFiles = outcome.files;
            for (const MediaFile::ProcessingError& error : std::as_const(outcome.errors))
                report.failures.append({error.url(), std::make_exception_ptr(error)});
            report.failures.append(*refused);
            // Raw pointers suffice for the lookup, as report.addedFiles keeps the files alive
            // meanwhile. The break below keeps a group to one entry: with two added files in it,
            // the scan ends at the first.
            const QSet<const MediaFile*> added = [&] {
                QSet<const MediaFile*> all;
                for (const std::shared_ptr<MediaFile>& file : std::as_const(report.addedFiles))
                    all.insert(file.get());
                return all;
            }();
            for (const std::shared_ptr<ConversionGroup>& group : queue.groups()) {
                for (const std::shared_ptr<MediaFile>& file : group->files()) {
                    if (added.contains(file.get())) {
                        report.groups.append(group);
                        break;
                    }
                }
            }
        }
    }

    // The files read already.
    QList<std::shared_ptr<MediaFile>> files;
    // Null entries are skipped. These files pass the same preparation as walked ones, but
    // approveTogether is not asked about them, and their errors go straight into the report.
    for (const std::shared_ptr<MediaFile>& file : std::as_const(request.files)) {
        if (file && prepared(request.prepare, *file, report.failures))
            files.append(file);
    }
    if (!files.isEmpty())
        report.append(queue.place(files, request.target, request.addingMode));
    // Awaited in the order the items were taken out; the report is held back until the last of
    // them has ended.
    for (const HV::Completion<QList<IntakeReport::Failure>>& handled : std::as_const(specialItems))
        report.failures.append(co_await handled);
    co_return report;
}
