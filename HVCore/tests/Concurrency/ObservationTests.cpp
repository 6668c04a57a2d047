/*
 * Checks two ways of watching a QObject property: observations that make their first call on the
 * next event loop turn, and token observations that make it before returning. Both gather the
 * changes of one turn into a single call with the latest value. The tests change a Counter, run
 * the main thread's loop through turn(), and compare the recorded values, so nothing is delivered
 * between turns. Counter declares Q_OBJECT in this source file, which is why the moc output is
 * included at the end.
 */
#include "HVCore/Concurrency/Observable.h"
#include "HVCore/Concurrency/ObservationManager.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// A model with one observable property.
class Counter final : public QObject
{
    Q_OBJECT
public:
    explicit Counter(int value) : m_value(value) {}

    int value() const { return m_value; }
    void setValue(int value)
    {
        // Storing an equal value announces nothing, so a test must change the number to cause a
        // call.
        if (m_value == value)
            return;
        m_value = value;
        Q_EMIT valueChanged(value);
    }

Q_SIGNALS:
    void valueChanged(int value);

private:
    int m_value;
};

// One turn of the main thread's event loop.
void turn()
{
    QCoreApplication::processEvents();
}

struct Calls final
{
    std::vector<int> values;
    std::vector<QThread*> threads;

    // The returned action keeps a pointer to this object, so a Calls has to outlive the
    // observation it records for.
    auto recorder()
    {
        return [this](Counter*, int value) {
            values.push_back(value);
            threads.push_back(QThread::currentThread());
        };
    }
};

} // namespace

TEST(Observation, CallsOnceWithTheCurrentValueThenOncePerTurnOfChanges)
{
    auto counter = std::make_unique<Counter>(3);
    Calls calls;
    const HV::Observable::Observation observation
        = HV::Observable::observe(counter.get(), &Counter::valueChanged, &Counter::value, calls.recorder());
    EXPECT_TRUE(calls.values.empty()); // the first call comes on the next turn
    turn();
    EXPECT_EQ(calls.values, std::vector<int>({3}));

    // Two changes within one turn give one call, and it reads the value at that time: 4 is never
    // seen, 5 is. The turn after that has nothing to report and adds no call.
    counter->setValue(4);
    counter->setValue(5);
    turn();
    EXPECT_EQ(calls.values, std::vector<int>({3, 5}));
    turn();
    EXPECT_EQ(calls.values, std::vector<int>({3, 5}));

    counter->setValue(6);
    turn();
    EXPECT_EQ(calls.values, std::vector<int>({3, 5, 6}));
    EXPECT_FALSE(observation.isFinished());
    observation.cancel();
}

TEST(Observation, DestroyingTheObjectEndsTheObservation)
{
    auto counter = std::make_unique<Counter>(3);
    Calls calls;
    const HV::Observable::Observation observation
        = HV::Observable::observe(counter.get(), &Counter::valueChanged, &Counter::value, calls.recorder());
    turn();
    counter->setValue(4); // pending when the object goes
    // The change to 4 is still waiting for its turn; with the object gone it is dropped, so the
    // record stays at 3.
    counter.reset();
    turn();
    turn();
    EXPECT_EQ(calls.values, std::vector<int>({3}));
    // Finished but not cancelled: the two flags tell an observation that ended with its object
    // from one that was ended by hand.
    EXPECT_TRUE(observation.isFinished());
    EXPECT_FALSE(observation.isCancelled());
}

TEST(Observation, CancellingEndsTheObservation)
{
    Counter counter(3);
    Calls calls;
    const HV::Observable::Observation observation
        = HV::Observable::observe(&counter, &Counter::valueChanged, &Counter::value, calls.recorder());
    turn();
    counter.setValue(4);
    observation.cancel(); // a change already announced is not delivered
    // Repeating the call must change nothing.
    observation.cancel();
    turn();
    counter.setValue(5);
    turn();
    EXPECT_EQ(calls.values, std::vector<int>({3}));
    // Cancelling sets both flags, unlike the end that comes with the object.
    EXPECT_TRUE(observation.isCancelled());
    EXPECT_TRUE(observation.isFinished());

    // Cancelled before its first call: never called.
    Calls never;
    HV::Observable::observe(&counter, &Counter::valueChanged, &Counter::value, never.recorder()).cancel();
    turn();
    EXPECT_TRUE(never.values.empty());
}

TEST(Observation, ActionMayEndItsOwnObservation)
{
    Counter counter(1);
    std::vector<int> values;
    // The action needs the observation that observe() has yet to return, so both share it through
    // a pointer. It is filled in time because the first call comes only on a later turn.
    auto observation = std::make_shared<HV::Observable::Observation>();
    *observation = HV::Observable::observe(&counter, &Counter::valueChanged, &Counter::value,
                                           [&values, observation](Counter*, int value) {
                                               values.push_back(value);
                                               if (value == 2)
                                                   observation->cancel();
                                           });
    turn();
    // The call for 2 cancels from within the action, so the later 3 never arrives and the record
    // ends at 1, 2.
    counter.setValue(2);
    turn();
    counter.setValue(3);
    turn();
    EXPECT_EQ(values, std::vector<int>({1, 2}));
    *observation = {}; // breaks the cycle through the action
}

TEST(Observation, ActionRunsOnTheMainThreadWhateverThreadChangesOrObserves)
{
    Counter counter(1);
    Calls calls;
    HV::Observable::Observation observation;
    std::thread observer([&] {
        observation = HV::Observable::observe(&counter, &Counter::valueChanged, &Counter::value, calls.recorder());
    });
    // Joined before the loop turns, so the main thread does not touch the observation while it is
    // still being assigned.
    observer.join();
    turn();
    std::thread changer([&] { counter.setValue(2); });
    changer.join();
    turn();
    turn();
    EXPECT_EQ(calls.values, std::vector<int>({1, 2}));
    // Neither the thread that observed nor the one that changed the value may appear here.
    for (QThread* thread : calls.threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    observation.cancel();
}

TEST(ObservationManager, TokenObservationCallsAtOnceThenAfterChangesUntilCancelled)
{
    Counter counter(3);
    std::vector<int> values;
    ObservationManager& manager = ObservationManager::shared();
    // This form takes a getter without arguments and hands the action the value alone, not the
    // object.
    const ObservationManager::Token token = manager.deprecatedObserve(
        &counter, &Counter::valueChanged, [&counter] { return counter.value(); },
        [&values](int value) { values.push_back(value); });
    EXPECT_EQ(values, std::vector<int>({3})); // before it returned
    EXPECT_TRUE(manager.isObserving(token));

    // Two changes, one call: 4 is passed over and 5 is recorded.
    counter.setValue(4);
    counter.setValue(5);
    turn();
    EXPECT_EQ(values, std::vector<int>({3, 5}));

    counter.setValue(6);
    manager.cancelObservation(token); // an announced change finds the token gone
    turn();
    counter.setValue(7);
    turn();
    EXPECT_EQ(values, std::vector<int>({3, 5}));
    EXPECT_FALSE(manager.isObserving(token));

    // Cancelling twice, or a token never issued, changes nothing.
    manager.cancelObservation(token);
    manager.cancelObservation(ObservationManager::Token());
}

TEST(ObservationManager, TokensAreEqualByIdentifier)
{
    // Each default-made token gets an identifier of its own, and a copy keeps it. Equal tokens
    // must hash alike to work as keys of a Qt hash.
    const ObservationManager::Token first;
    const ObservationManager::Token copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_EQ(qHash(first), qHash(copy));
    EXPECT_FALSE(first == ObservationManager::Token());
}

#include "ObservationTests.moc"
