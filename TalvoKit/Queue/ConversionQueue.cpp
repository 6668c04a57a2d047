/*
 * Keeps the list of queued groups, sums their tallies into the statistics and asks for the user's
 * all-done response when the work runs out. Two paths lead to _processGroupStateUpdate(): an
 * observed state change of a group, which can also take an emptied group off the list, and a
 * posted recount, set off by phase changes and by conversions that ended after leaving their
 * group. Both sum the statistics anew, and then m_hadRunningConversions and m_endingConversions
 * decide whether the request goes out.
 */
#include "TalvoKit/Queue/ConversionQueue.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/DestinationManager.h"

#include "HVCore/Logging/HVLog.h"

#include <QTimer>

#include <algorithm>
#include <utility>

ConversionQueue& ConversionQueue::shared()
{
    // Made at the first call and never deleted, so it can still be used while other static objects
    // are being destroyed.
    static ConversionQueue* const queue = new ConversionQueue();
    return *queue;
}

ConversionQueue::ConversionQueue() : m_batchProcessor(std::make_unique<BatchProcessor>()) {}

ConversionQueue::~ConversionQueue()
{
    // The signal connections have the queue as their receiver and end with it; the observations
    // are cancelled here.
    for (const GroupFollowing& following : std::as_const(_groupObservations))
        following.observation.cancel();
}

bool ConversionQueue::containsGroup(const ConversionGroup& group) const
{
    // Compares addresses, so another group with the same name or identifier does not count as
    // contained.
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [&](const std::shared_ptr<ConversionGroup>& candidate) { return candidate.get() == &group; });
}

QCoro::Task<QList<std::exception_ptr>> ConversionQueue::startAll()
{
    // A copy, because m_groups can change while a start is awaited. It also keeps a group alive
    // that leaves the queue in the meantime.
    const QList<std::shared_ptr<ConversionGroup>> groups = m_groups;
    HVLog([&] { return QStringLiteral("Starting the conversions of %1 groups.").arg(groups.size()); });
    QList<std::exception_ptr> errors;
    // Every group's names are one batch.
    const std::shared_ptr<void> batch = DestinationManager::batch();
    // The batch above lives in the coroutine's frame, so it is held across every await until the
    // last group is done.
    for (const std::shared_ptr<ConversionGroup>& group : groups) {
        try {
            auto starting = group->start();
            co_await starting;
        } catch (...) {
            // The loop goes on after a failure. If the first and third of three groups fail, the
            // list holds two errors in that order, without telling which groups they came from.
            errors.append(std::current_exception());
        }
    }
    co_return errors;
}

void ConversionQueue::addGroup(std::shared_ptr<ConversionGroup> group)
{
    // Taken before the move below empties the shared pointer; it is the key of _groupObservations
    // as well.
    ConversionGroup* const raw = group.get();
    m_groups.append(std::move(group));
    Q_EMIT groupsChanged();
    const QPointer<ConversionQueue> self(this);
    GroupFollowing following;
    following.observation = HV::Observable::observe(raw, &ConversionGroup::stateChanged, &ConversionGroup::state,
                                                    [self](ConversionGroup* observed, ConversionGroup::State state) {
                                                        // An update can arrive when the queue is gone or the
                                                        // group has left the list; it must not touch the
                                                        // statistics then.
                                                        if (!self || !self->containsGroup(*observed))
                                                            return;
                                                        self->_processGroupStateUpdate(state, observed);
                                                    });
    // A pause or resumption changes the statistics without changing a
    // group's state, and so does a task that gets its place in the task
    // queue: the queue looks again. A conversion whose file left the group
    // before it ended is waited for.
    following.connections = {
        connect(&raw->tally(), &ConversionTally::phasesChanged, this, &ConversionQueue::postRecount),
        connect(&raw->tally(), &ConversionTally::activeConversionLeft, this, &ConversionQueue::followEndingConversion)};
    _groupObservations.insert(raw, std::move(following));
}

void ConversionQueue::removeGroup(ConversionGroup* group)
{
    // The group is unhooked before it leaves the list, so slots of groupsChanged cannot bring its
    // updates back here.
    if (auto following = _groupObservations.find(group); following != _groupObservations.end()) {
        following->observation.cancel();
        for (const QMetaObject::Connection& connection : std::as_const(following->connections))
            disconnect(connection);
        _groupObservations.erase(following);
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
    // The empty lambda holds the references until the next turn of the event loop.
    // _processGroupStateUpdate() still reads the group's name after this call, and the signal that
    // led here may still be running on the group.
    QTimer::singleShot(0, this, [removed] {});
}

void ConversionQueue::setStatistics(Statistics statistics)
{
    if (statistics == m_statistics)
        return;
    m_statistics = statistics;
    Q_EMIT statisticsChanged();
}

ConversionQueue::Statistics ConversionQueue::currentStatistics() const
{
    ConversionTally::Counts counts;
    for (const std::shared_ptr<ConversionGroup>& group : m_groups)
        counts += group->tally().counts();
    using Phase = ConversionTally::Phase;
    // The numbers overlap. With two conversions waiting to start, one queued, one running and one
    // paused, running is 2 + 3 = 5, waiting is 2 + 1 = 3 and paused is 1. Succeeded files appear
    // only in numberOfFiles.
    Statistics statistics;
    statistics.numberOfFiles = counts.files;
    statistics.numberOfIdleConversions = counts[Phase::none];
    statistics.numberOfRunningConversions = counts[Phase::waitingToStart] + counts.active();
    statistics.numberOfPausedConversions = counts[Phase::paused];
    statistics.numberOfWaitingConversions = counts[Phase::waitingToStart] + counts[Phase::queued];
    statistics.numberOfFailedConversions = counts[Phase::failed];
    return statistics;
}

void ConversionQueue::postRecount()
{
    // The flag merges all changes of one turn: ten phase changes in a row post one recount.
    if (std::exchange(m_isRecountPosted, true))
        return;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the recount, so that a change set off by it can post the next one.
        m_isRecountPosted = false;
        // With a null group the empty state is not taken for a group that has lost its files.
        _processGroupStateUpdate({}, nullptr);
    });
}

void ConversionQueue::followEndingConversion(const std::shared_ptr<Conversion>& conversion)
{
    const Conversion* const key = conversion.get();
    if (conversion->state() == Conversion::State::finished || m_endingConversions.contains(key))
        return;
    // The key is only looked up and never dereferenced, since this also runs when the conversion
    // is being destroyed.
    const auto ended = [this, key] {
        stopFollowing(key);
        postRecount();
    };
    // Destruction ends the wait too. Without it, a conversion that goes away unfinished would
    // leave its entry behind and hold back the all-done request for good.
    m_endingConversions.insert(key, {connect(conversion.get(), &Conversion::stateChanged, this,
                                             [this, ended](Conversion::State state) {
                                                 if (state == Conversion::State::finished)
                                                     ended();
                                                 else
                                                     postRecount();
                                             }),
                                     connect(conversion.get(), &QObject::destroyed, this, ended)});
}

void ConversionQueue::stopFollowing(const Conversion* conversion)
{
    // take() removes the entry before the connections are cut, so a second call for the same
    // conversion finds nothing to do.
    for (const QMetaObject::Connection& connection : m_endingConversions.take(conversion))
        disconnect(connection);
}

void ConversionQueue::_processGroupStateUpdate(const ConversionGroup::State& state, ConversionGroup* group)
{
    // Removal comes first, so that the sum below no longer contains the group.
    if (group && state.numberOfFiles == 0)
        removeGroup(group);
    const Statistics statistics = currentStatistics();
    const qint64 pending = statistics.numberOfIdleConversions + statistics.numberOfRunningConversions;
    // Read before setStatistics() replaces the old value.
    const qint64 previousRunning = m_statistics.numberOfRunningConversions;
    setStatistics(statistics);
    // Remembered in a flag because several updates with nothing running can pass before the
    // request is due, for instance while idle files remain.
    if (previousRunning > 0 || statistics.numberOfRunningConversions > 0)
        m_hadRunningConversions = true;
    // Idle files count as pending: with four of five files finished and one without a conversion,
    // pending is 1 and no request is made.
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
    // The flag stays set here. When the last followed conversion ends, it posts a recount that
    // reaches this point again with the list empty.
    if (!m_endingConversions.isEmpty()) {
        HVLog("Conversions of removed files are still ending, so not posting notification yet.");
        return;
    }
    // Cleared before the request is posted, so further updates with nothing pending stop at the
    // check above until conversions run again.
    m_hadRunningConversions = false;
    HVLog("Submitting all done notification.");
    const qint64 failed = statistics.numberOfFailedConversions;
    QTimer::singleShot(0, &AllDoneResponseProcessor::shared(), [failed] {
        // The number is a parameter and not a capture: a coroutine copies its parameters into its
        // frame, while captures would go with the lambda object before the awaited answer arrives.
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
