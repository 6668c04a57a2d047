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
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace {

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

IntakeTarget IntakeTarget::toGroup(std::shared_ptr<ConversionGroup> group)
{
    IntakeTarget target;
    if (group) {
        target.kind = Kind::group;
        target.group = std::move(group);
    }
    return target;
}

IntakeTarget IntakeTarget::toCustomGroup(CustomGroup& customGroup)
{
    return toGroup(customGroup.group());
}

IntakeTarget IntakeTarget::toNewGroup(QString name, std::optional<QString> identifier,
                                      std::function<void(ConversionGroup&)> setUp)
{
    IntakeTarget target;
    target.kind = Kind::newGroup;
    target.name = std::move(name);
    target.identifier = std::move(identifier);
    target.setUp = std::move(setUp);
    return target;
}

IntakeTarget IntakeTarget::toDropZone(DropZonesRegistry::DropZone zone)
{
    IntakeTarget target;
    target.kind = Kind::dropZone;
    target.zone = std::move(zone);
    return target;
}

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

void Intake::add(const std::shared_ptr<MediaFile>& file, const std::shared_ptr<ConversionGroup>& group,
                 ConversionGroup::FileAddingMode mode, IntakeReport& report)
{
    group->addFiles({file}, mode);
    ConversionQueue& queue = ConversionQueue::shared();
    if (!queue.containsGroup(*group))
        queue.addGroup(group);
    report.addedFiles.append(file);
    if (!report.groups.contains(group))
        report.groups.append(group);
}

QCoro::Task<IntakeReport> Intake::take(IntakeRequest request)
{
    if (request.target.kind == IntakeTarget::Kind::dropZone) {
        auto sorting = takeIntoDropZone(std::move(request));
        co_return co_await sorting;
    }

    IntakeReport report;
    ConversionQueue& queue = ConversionQueue::shared();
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
            // take() first returns.
            QTimer::singleShot(0, QCoreApplication::instance(), [url, kind = *kind] {
                if (const SpecialItemHandler& handler = currentSpecialItemHandler())
                    handler(url, kind);
                else
                    HVLog([&] { return QStringLiteral("Nothing takes the special item ") + url.toString(); });
            });
        }
        // Only special items make an empty batch.
        Batch batch(std::move(remaining));
        if (request.target.kind == IntakeTarget::Kind::newGroup)
            batch.name = request.target.name;
        else if (request.target.kind == IntakeTarget::Kind::group)
            batch.targetGroup = request.target.group;
        if (const BatchHandler& handler = currentBatchHandler()) {
            report.handedOver = true;
            handler(std::move(batch));
        } else {
            // The processor calls the batch's `processed` once its walk has
            // ended; the intake goes on in a later turn.
            HV::Completion<BatchOutcome> end;
            batch.processed = [end](const QList<std::shared_ptr<MediaFile>>& files) mutable {
                end.complete({files, ConversionQueue::shared().batchProcessor().errors()});
            };
            queue.processBatch(std::move(batch));
            const BatchOutcome outcome = co_await end;
            report.addedFiles = outcome.files;
            for (const MediaFile::ProcessingError& error : std::as_const(outcome.errors))
                report.failures.append({error.url(), std::make_exception_ptr(error)});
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
    for (const std::shared_ptr<MediaFile>& file : std::as_const(request.files)) {
        if (file && (!request.prepare || request.prepare(*file)))
            files.append(file);
    }
    if (files.isEmpty())
        co_return report;
    std::shared_ptr<ConversionGroup> target;
    switch (request.target.kind) {
    case IntakeTarget::Kind::group:
        target = request.target.group;
        break;
    case IntakeTarget::Kind::newGroup:
        target = std::make_shared<ConversionGroup>(
            request.target.name,
            request.target.identifier.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        break;
    case IntakeTarget::Kind::defaultGroups:
    case IntakeTarget::Kind::dropZone:
        break;
    }
    if (!target) {
        queue.sortMediaFilesToDefaultGroups(files);
        report.addedFiles.append(files);
        for (const std::shared_ptr<ConversionGroup>& group : queue.groups()) {
            for (const std::shared_ptr<MediaFile>& file : std::as_const(files)) {
                if (group->files().contains(file)) {
                    if (!report.groups.contains(group))
                        report.groups.append(group);
                    break;
                }
            }
        }
        co_return report;
    }
    target->addFiles(files, request.addingMode);
    if (request.target.setUp)
        request.target.setUp(*target);
    if (!queue.containsGroup(*target))
        queue.addGroup(target);
    report.addedFiles.append(files);
    report.groups.append(target);
    co_return report;
}
