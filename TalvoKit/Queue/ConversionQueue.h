#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/IntakeReport.h"
#include "TalvoKit/Queue/IntakeTarget.h"

#include "HVCore/Concurrency/Observable.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <QCoroTask>

#include <exception>
#include <memory>

class BatchProcessor;
class Conversion;
struct Batch;

// The application-wide list of conversion groups with statistics over all
// their files, the batch processor of opened URLs, the placement of media
// files into groups, and the all-done request. The statistics are the sum of
// the groups' tallies: a change of one conversion costs the same however
// many files are queued.
//
// A group leaves the list by itself at the first state update that shows no
// files. The all-done request is posted once each time the queue passes
// from running conversions to nothing pending, and only once every
// conversion it saw running has really ended (a conversion cancelled because
// its file was removed is waited for). Main thread only.
class ConversionQueue final : public QObject
{
    Q_OBJECT

public:
    struct Statistics final
    {
        qint64 numberOfFiles = 0;
        qint64 numberOfRunningConversions = 0;
        qint64 numberOfIdleConversions = 0;
        // Of the running ones, those paused and those still waiting for
        // their turn (not started yet, or their task waits for a free place
        // in the task queue); of the finished ones, those that failed (a
        // cancellation is no failure).
        qint64 numberOfPausedConversions = 0;
        qint64 numberOfWaitingConversions = 0;
        qint64 numberOfFailedConversions = 0;
        bool operator==(const Statistics&) const = default;
    };

    static ConversionQueue& shared();
    ~ConversionQueue() override;

    BatchProcessor& batchProcessor() const { return *m_batchProcessor; }
    const QList<std::shared_ptr<ConversionGroup>>& groups() const { return m_groups; }
    const Statistics& statistics() const { return m_statistics; }
    bool containsGroup(const ConversionGroup& group) const;

    // Appends the group and follows its state; callers check for duplicates.
    void addGroup(std::shared_ptr<ConversionGroup> group);
    // The one placement of files in the queue: resolves the target into its
    // groups, puts the files into them in the mode and queues each group
    // that is not. The default groups take each file by its kind; a given
    // group takes every file; a new group is made with the first files; the
    // target's set-up step runs once, on its group, when the first files are
    // in and before it is queued; after it the target names that group, so
    // that the later files of the same walk join it. A drop zone of presets
    // puts a copy of each file into "From Drop Zone - <preset>" (found again
    // while queued by its identifier) when that preset can convert it, else
    // reports the file as unsupported; a zone of custom groups a copy into
    // each custom group's conversion group. Reports the files added (the
    // copies, for a zone), their groups once each in the order files first
    // went to them, and what was left out.
    IntakeReport place(const QList<std::shared_ptr<MediaFile>>& files, IntakeTarget& target,
                       ConversionGroup::FileAddingMode mode);
    // The user moves the files from their groups to the target (regular
    // mode); a file already in a given group stays where it is.
    void move(const QList<std::shared_ptr<MediaFile>>& files, IntakeTarget target);
    void processBatch(Batch batch);
    // Starts every group queued now, one after the other; a group that
    // cannot start keeps none of the later ones from starting. Hands back
    // the failures in the groups' order.
    QCoro::Task<QList<std::exception_ptr>> startAll();

Q_SIGNALS:
    void groupsChanged();
    void statisticsChanged();

private:
    ConversionQueue();

    struct GroupFollowing final
    {
        HV::Observable::Observation observation;
        QList<QMetaObject::Connection> connections;
    };

    void _processGroupStateUpdate(const ConversionGroup::State& state, ConversionGroup* group);
    void removeGroup(ConversionGroup* group);
    void setStatistics(Statistics statistics);
    // The statistics of the groups' tallies now.
    Statistics currentStatistics() const;
    // Looks again on the main thread's next turn (once for all changes
    // until then).
    void postRecount();
    // Follows a conversion that left the queue's files before it ended,
    // until it ends.
    void followEndingConversion(const std::shared_ptr<Conversion>& conversion);
    void stopFollowing(const Conversion* conversion);

    std::unique_ptr<BatchProcessor> m_batchProcessor;
    QHash<const ConversionGroup*, GroupFollowing> _groupObservations;
    QList<std::shared_ptr<ConversionGroup>> m_groups;
    Statistics m_statistics;
    QHash<const Conversion*, QList<QMetaObject::Connection>> m_endingConversions;
    bool m_isRecountPosted = false;
    // Conversions ran since the last all-done request.
    bool m_hadRunningConversions = false;
};
