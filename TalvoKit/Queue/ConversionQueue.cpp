#include "TalvoKit/Queue/ConversionQueue.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Queue/BatchProcessor.h"

#include "HVCore/Logging/HVLog.h"

#include <QTimer>

#include <algorithm>

ConversionQueue& ConversionQueue::shared()
{
    static ConversionQueue* const queue = new ConversionQueue();
    return *queue;
}

ConversionQueue::ConversionQueue() : m_batchProcessor(std::make_unique<BatchProcessor>()) {}

ConversionQueue::~ConversionQueue()
{
    for (const HV::Observable::Observation& observation : std::as_const(_groupObservations))
        observation.cancel();
}

bool ConversionQueue::containsGroup(const ConversionGroup& group) const
{
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [&](const std::shared_ptr<ConversionGroup>& candidate) { return candidate.get() == &group; });
}

QCoro::Task<QList<std::exception_ptr>> ConversionQueue::startAll()
{
    const QList<std::shared_ptr<ConversionGroup>> groups = m_groups;
    HVLog([&] { return QStringLiteral("Starting the conversions of %1 groups.").arg(groups.size()); });
    QList<std::exception_ptr> errors;
    for (const std::shared_ptr<ConversionGroup>& group : groups) {
        try {
            auto starting = group->start();
            co_await starting;
        } catch (...) {
            errors.append(std::current_exception());
        }
    }
    co_return errors;
}

void ConversionQueue::addGroup(std::shared_ptr<ConversionGroup> group)
{
    ConversionGroup* const raw = group.get();
    m_groups.append(std::move(group));
    Q_EMIT groupsChanged();
    const QPointer<ConversionQueue> self(this);
    _groupObservations.insert(raw, HV::Observable::observe(raw, &ConversionGroup::stateChanged, &ConversionGroup::state,
                                                           [self](ConversionGroup* observed, ConversionGroup::State state) {
                                                               if (!self || !self->containsGroup(*observed))
                                                                   return;
                                                               self->_processGroupStateUpdate(state, observed);
                                                           }));
}

void ConversionQueue::removeGroup(ConversionGroup* group)
{
    if (auto observation = _groupObservations.find(group); observation != _groupObservations.end()) {
        observation->cancel();
        _groupObservations.erase(observation);
    }
    // The group may be the last owner; it goes once this update is over.
    QList<std::shared_ptr<ConversionGroup>> removed;
    for (const std::shared_ptr<ConversionGroup>& candidate : std::as_const(m_groups)) {
        if (candidate.get() == group)
            removed.append(candidate);
    }
    if (removed.isEmpty())
        return;
    m_groups.removeIf([&](const std::shared_ptr<ConversionGroup>& candidate) { return candidate.get() == group; });
    Q_EMIT groupsChanged();
    QTimer::singleShot(0, this, [removed] {});
}

void ConversionQueue::setStatistics(Statistics statistics)
{
    if (statistics == m_statistics)
        return;
    m_statistics = statistics;
    Q_EMIT statisticsChanged();
}

void ConversionQueue::trackConversions(const QList<std::shared_ptr<MediaFile>>& files)
{
    for (const std::shared_ptr<MediaFile>& file : files) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion || conversion->state() == Conversion::State::finished
            || conversion->state() == Conversion::State::waitingToStart)
            continue;
        const bool known = std::any_of(m_trackedConversions.begin(), m_trackedConversions.end(),
                                       [&](const std::weak_ptr<Conversion>& tracked) { return tracked.lock() == conversion; });
        if (known)
            continue;
        m_trackedConversions.append(conversion);
        const QPointer<ConversionQueue> self(this);
        const auto recount = [self] {
            if (self)
                QTimer::singleShot(0, self, [self] {
                    if (self)
                        self->_processGroupStateUpdate({}, nullptr);
                });
        };
        // A pause or resumption changes the statistics without changing a
        // group's state; a conversion whose file left every group still
        // ends: the queue looks again. So does a task that gets its place
        // in the task queue (its conversion stays running), and the task a
        // retry puts in its place.
        m_trackedConnections.append(connect(conversion.get(), &Conversion::stateChanged, this, recount));
        m_trackedConnections.append(connect(&conversion->task(), &Spawnery::stateChanged, this, recount));
        m_trackedConnections.append(connect(conversion.get(), &Conversion::taskChanged, this,
                                            [this, recount, weak = std::weak_ptr<Conversion>(conversion)] {
                                                if (const std::shared_ptr<Conversion> changed = weak.lock())
                                                    m_trackedConnections.append(connect(
                                                        &changed->task(), &Spawnery::stateChanged, this, recount));
                                                recount();
                                            }));
        m_trackedConnections.append(connect(conversion.get(), &QObject::destroyed, this, recount));
    }
}

bool ConversionQueue::hasActiveTrackedConversions()
{
    m_trackedConversions.removeIf([](const std::weak_ptr<Conversion>& tracked) {
        const std::shared_ptr<Conversion> conversion = tracked.lock();
        return !conversion || conversion->state() == Conversion::State::finished;
    });
    if (m_trackedConversions.isEmpty()) {
        for (const QMetaObject::Connection& connection : std::as_const(m_trackedConnections))
            disconnect(connection);
        m_trackedConnections.clear();
    }
    return !m_trackedConversions.isEmpty();
}

void ConversionQueue::_processGroupStateUpdate(const ConversionGroup::State& state, ConversionGroup* group)
{
    if (group && state.numberOfFiles == 0)
        removeGroup(group);
    QList<std::shared_ptr<MediaFile>> files;
    for (const std::shared_ptr<ConversionGroup>& candidate : std::as_const(m_groups))
        files.append(candidate->files());
    trackConversions(files);

    Statistics statistics;
    qint64 pending = 0;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(files)) {
        ++statistics.numberOfFiles;
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion) {
            ++statistics.numberOfIdleConversions;
            ++pending;
        } else if (conversion->state() != Conversion::State::finished) {
            ++statistics.numberOfRunningConversions;
            if (conversion->state() == Conversion::State::paused)
                ++statistics.numberOfPausedConversions;
            else if (conversion->state() == Conversion::State::waitingToStart
                     || (conversion->state() == Conversion::State::running
                         && conversion->task().state() == Spawnery::State::queued))
                ++statistics.numberOfWaitingConversions;
            ++pending;
        } else if (conversion->error() && !conversion->isCancelled()
                   && conversion->error()->error() != Spawnery::ExecutionError::userCancelled) {
            ++statistics.numberOfFailedConversions;
        }
    }
    const qint64 previousRunning = m_statistics.numberOfRunningConversions;
    setStatistics(statistics);
    if (previousRunning > 0 || statistics.numberOfRunningConversions > 0)
        m_hadRunningConversions = true;
    if (pending != 0)
        return;

    const QString groupName = group ? group->name() : QStringLiteral("<<none>>");
    HVLog([&] {
        return QStringLiteral("Noting that group ") + groupName
               + QStringLiteral(" changed state to State(numberOfCompletedFiles: %1, numberOfRunningConversions: %2, "
                                "numberOfFiles: %3)")
                     .arg(state.numberOfCompletedFiles)
                     .arg(state.numberOfRunningConversions)
                     .arg(state.numberOfFiles)
               + QStringLiteral(" and there are no pending or running conversions.");
    });
    if (!m_hadRunningConversions) {
        HVLog("Previous statistic showed no running conversions, so not posting notification.");
        return;
    }
    if (hasActiveTrackedConversions()) {
        HVLog("Conversions of removed files are still ending, so not posting notification yet.");
        return;
    }
    m_hadRunningConversions = false;
    HVLog("Submitting all done notification.");
    const qint64 failed = statistics.numberOfFailedConversions;
    QTimer::singleShot(0, &AllDoneResponseProcessor::shared(), [failed] {
        [](qint64 failures) -> QCoro::Task<> {
            auto asking = AllDoneResponseProcessor::shared().requestUserInput(AllDoneResponseProcessor::AllDone(failures));
            co_await asking;
        }(failed);
    });
}

void ConversionQueue::processBatch(Batch batch)
{
    m_batchProcessor->enqueue(std::move(batch));
}
