#pragma once

#include "TalvoKit/Queue/IntakeReport.h"
#include "TalvoKit/Queue/IntakeRequest.h"

#include "HVCore/Logging/HVError.h"

#include <QCoroTask>

#include <functional>
#include <optional>

struct Batch;
class MediaFile;
class Preset;

// The one road of outside items into the queue. A request names the items,
// the target and what the files bring along; take() hands chapter files,
// IP-camera recordings and automation URLs to the application's handler of
// special items, walks the rest over the queue's batch processor (folders,
// playlists, DVD folders) or, for a drop zone, reads each item and puts a
// copy into every group of the zone, adds what the caller had read already,
// and reports what was added and what failed.
//
// The group choice: the default groups sort each file by its kind; a given
// group takes every file and is queued when it is not; a new group of a
// name is made and queued with the first file; a drop zone of presets puts
// each file into "From Drop Zone - <preset>" (found again while queued by
// its identifier) when that preset can convert it, a zone of custom groups
// into each custom group's conversion group.
//
// Main thread.
class Intake final
{
public:
    // The scheme of automation URLs.
    static inline const QString automationScheme = QStringLiteral("talvo");
    // The identifiers of drop zones' groups begin with this, the preset's
    // identifier follows.
    static inline const QString dropZoneGroupIdentifierPrefix = QStringLiteral("com.halvard.drop.zone.");

    enum class SpecialItem { chapterFile, ipCameraRecording, automationURL };

    // A file the zone's preset cannot convert, left out of that preset's
    // group.
    class UnsupportedFileError final : public HVError
    {
    public:
        UnsupportedFileError(QUrl url, QString presetName);
        QString errorDescription() const override;
        std::optional<QString> failureReason() const override;

    private:
        QUrl m_url;
        QString m_presetName;
    };

    // A drop on a zone none of whose presets or custom groups exist.
    class NoTargetsError final : public HVError
    {
    public:
        explicit NoTargetsError(QString zoneName);
        QString errorDescription() const override;
        std::optional<QString> failureReason() const override;

    private:
        QString m_zoneName;
    };

    // Where special items go: the application sets it once, as its tasks
    // for them need windows. None: they are logged and dropped.
    using SpecialItemHandler = std::function<void(const QUrl& url, SpecialItem kind)>;
    // Where the batch of the walked URLs goes in place of the queue's batch
    // processor (tests record it). None: the queue's processBatch().
    using BatchHandler = std::function<void(Batch batch)>;

    // The kind of special item the URL is, by its extension (".edl", ".cue",
    // ".json"; ".264", ".sec") or its scheme.
    static std::optional<SpecialItem> specialItem(const QUrl& url);

    // Takes the request's items into the queue. Nothing is read before the
    // first suspension; special items are handed on, on the next turn of the
    // main thread. The report comes once the batch has been walked (at once
    // when a batch handler took it). Never throws.
    static QCoro::Task<IntakeReport> take(IntakeRequest request);

    // Replace the hooks and hand back the ones they replace.
    static SpecialItemHandler setSpecialItemHandler(SpecialItemHandler handler);
    static BatchHandler setBatchHandler(BatchHandler handler);

    // The drop zone's group of the preset: the queued one with its
    // identifier, or a new one, not queued yet.
    static std::shared_ptr<ConversionGroup> dropZoneGroup(Preset& preset);

private:
    static QCoro::Task<IntakeReport> takeIntoDropZone(IntakeRequest request);
    static QCoro::Task<> sortIntoDropZone(DropZonesRegistry::DropZone zone, QUrl url, IntakeRequest* request,
                                          IntakeReport* report);
    // Adds the file to the group, queueing the group when it is not.
    static void add(const std::shared_ptr<MediaFile>& file, const std::shared_ptr<ConversionGroup>& group,
                    ConversionGroup::FileAddingMode mode, IntakeReport& report);
};
