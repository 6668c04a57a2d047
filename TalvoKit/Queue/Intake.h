#pragma once

#include "TalvoKit/Queue/IntakeReport.h"
#include "TalvoKit/Queue/IntakeRequest.h"

#include "TalvoKit/Media/MediaFile.h"

#include "HVCore/Logging/HVError.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

struct Batch;
class CustomGroup;
class Preset;

// The one road of outside items into the queue. A request names the items,
// the target and what the files bring along; take() hands chapter files,
// IP-camera recordings and automation URLs to the application's handler of
// special items, walks the rest over the queue's batch processor (folders,
// playlists, DVD folders) or, for a drop zone, reads each item and puts a
// copy into every group of the zone, adds what the caller had read already,
// and reports what was added and what failed. It asks nothing: the report
// is the road of the failures, which the caller shows.
//
// Where the files go is the queue's placement (ConversionQueue::place()),
// for the walk's files as it lists them, for each file of a drop zone once
// it is read and for the files read already, all in the request's adding
// mode.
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
    // for them need windows. Its task hands back what failed in the item's
    // work, which goes into the report of the intake; work that waits on the
    // user goes on by itself after the task has ended. None: they are
    // logged and dropped.
    using SpecialItemHandler =
        std::function<QCoro::Task<QList<IntakeReport::Failure>>(const QUrl& url, SpecialItem kind)>;
    // Where the batch of the walked URLs goes in place of the queue's batch
    // processor (tests record it). None: the queue's processBatch().
    using BatchHandler = std::function<void(Batch batch)>;

    // The kind of special item the URL is, by its extension (".edl", ".cue",
    // ".json"; ".264", ".sec") or its scheme.
    static std::optional<SpecialItem> specialItem(const QUrl& url);

    // Takes the request's items into the queue. Nothing is read before the
    // first suspension; special items are handed on, on the next turn of the
    // main thread. The report comes once the batch has been walked (at once
    // when a batch handler took it) and the special items' tasks have ended.
    // Never throws.
    static QCoro::Task<IntakeReport> take(IntakeRequest request);

    // Replace the hooks and hand back the ones they replace.
    static SpecialItemHandler setSpecialItemHandler(SpecialItemHandler handler);
    static BatchHandler setBatchHandler(BatchHandler handler);

    // The group of files of one kind sent to a preset (by the command line):
    // with a custom group and a name, a new group of the custom group under
    // that name; with a custom group, its conversion group; else a new group
    // of the name, or "<kind> – <preset>" without one. It gets the preset in
    // place of the one a custom group brought along. Not queued.
    static std::shared_ptr<ConversionGroup> presetGroup(Preset& preset, CustomGroup* customGroup,
                                                        const std::optional<QString>& name, MediaFile::FileType kind);
    // The group of a file another program sent to a preset: the queued group
    // of that name; else the custom group the request names; else a new
    // group, under that name, of the custom group named like the source;
    // else a new group of the name. A group not found queued gets the
    // preset. Not queued; until take() of the requests aimed at it have
    // ended, the group it made counts as queued here, so that requests read
    // side by side share it.
    static std::shared_ptr<ConversionGroup> sourceGroup(const QString& name, const std::optional<QString>& customGroupName,
                                                        const QString& sourceName, Preset& preset);

    // What a reading found: the media files in input order, and what failed
    // in the folders walked.
    struct Reading final
    {
        QList<std::shared_ptr<MediaFile>> files;
        QList<MediaFile::ProcessingError> folderFailures;
    };
    // Reads the files and walks the folders of the list, without queuing:
    // the files are recognised side by side and taken in input order, a
    // folder is walked when its turn comes. The first failure of a file in
    // input order is thrown and stops the probes of the files after it, as
    // `stop` does, which ends the reading with what was read.
    static QCoro::Task<Reading> read(QList<QUrl> urls, std::stop_token stop);

private:
    // A request aimed at the group was taken: a group sourceGroup() made no
    // longer counts as queued once no other request is aimed at it.
    static void requestEnded(const std::shared_ptr<ConversionGroup>& group);
    // The request's preparation of one file: an error it throws leaves the
    // file out and goes into the failures, under the file's URL.
    static bool prepared(const std::function<bool(MediaFile&)>& prepare, MediaFile& file,
                         QList<IntakeReport::Failure>& failures);
    static QCoro::Task<IntakeReport> takeIntoDropZone(IntakeRequest request);
    static QCoro::Task<> sortIntoDropZone(QUrl url, IntakeRequest* request, IntakeReport* report);
};
