/*
 * Follows a ScheduledTask from schedule() to its firing or cancel(), together with the shared
 * ScheduledTaskManager that lists the waiting tasks. The registry, its clock and the
 * HV_LOGIN_BUS_ADDRESS variable belong to the whole process, so the fixture resets them after each
 * test. Tasks write what they ran into a Journal, which lets the tests compare the order and the
 * number of events. Some tests let real time pass and watch the inhibitor on a fake bus; others
 * install a clock moved by hand to jump seconds, hours or days.
 */
#include "HVCore/Concurrency/Observable.h"
#include "HVCore/System/ScheduledTask.h"
#include "HVCore/System/ScheduledTaskManager.h"
#include "HVCore/tests/FakeLoginService.h"
#include "HVCore/tests/QtPrinters.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using TaskPointer = std::shared_ptr<ScheduledTask>;

// Records what a task ran, in order.
struct Journal
{
    // Entries have the form "what:identifier", such as "action:group".
    QStringList events;

    // The action captures this, so the Journal must outlive every task that can still run it. The
    // task comes in as an argument and is not captured, so a task does not keep itself alive
    // through its own action.
    ScheduledTask::Action record(const QString& what)
    {
        return [this, what](const TaskPointer& task) { events.append(what + QLatin1Char(':') + task->id().rawValue); };
    }
};

class ScheduledTaskTest : public ::testing::Test
{
protected:
    // Tasks left waiting would still be listed in the next test. They are cancelled here, while
    // m_journal is alive, because cancel() runs the cancel action, which writes to it. A
    // FakeLoginService local to the test body is already destroyed at this point, so these tasks
    // give up their locks with the bus gone.
    void TearDown() override
    {
        for (const TaskPointer& task : ScheduledTask::scheduledTasks())
            task->cancel();
        // Without this a later test would find the time frozen where the last manual clock stood.
        ScheduledTaskManager::shared().setClock(ScheduledTaskManager::systemClock());
        qunsetenv("HV_LOGIN_BUS_ADDRESS");
    }

    // A clock that the test moves by hand and that is looked at every 20 ms.
    void useManualClock(const QDateTime& start)
    {
        // The clock shares ownership of the time, so it stays readable for as long as the registry
        // holds the clock. Tests move it by assigning to *m_manualNow; the change is noticed at
        // the next check, up to about 20 ms later.
        m_manualNow = std::make_shared<QDateTime>(start);
        ScheduledTaskManager::shared().setClock(
            {[now = m_manualNow] { return *now; }, std::chrono::milliseconds(20)});
    }

    std::shared_ptr<QDateTime> m_manualNow;
    Journal m_journal;
};

// Turns the outcome of schedule() into a value to compare: nullopt when the date was accepted, the
// kind of error when it was refused. The description is written only on a refusal, so after a
// success it still holds the earlier text.
std::optional<ScheduledTaskError::Kind> scheduleFailure(const TaskPointer& task, const QDateTime& date,
                                                        QString* description = nullptr)
{
    try {
        task->schedule(date);
        return std::nullopt;
    } catch (const ScheduledTaskError& error) {
        if (description)
            *description = error.errorDescription();
        return error.kind();
    }
}

} // namespace

TEST_F(ScheduledTaskTest, RegistryIsOneObjectThatStartsEmpty)
{
    ScheduledTaskManager& registry = ScheduledTaskManager::shared();
    EXPECT_EQ(&registry, &ScheduledTaskManager::shared());
    EXPECT_TRUE(registry.scheduledTasks().isEmpty());
    // Creating a task neither lists it nor takes a power assertion; both wait for schedule(). Null
    // is accepted for both actions.
    const TaskPointer task = ScheduledTask::create("fresh", nullptr, nullptr);
    EXPECT_FALSE(task->isScheduled());
    EXPECT_FALSE(task->isCancelled());
    EXPECT_FALSE(task->powerAssertion().has_value());
    EXPECT_FALSE(task->scheduledDate().has_value());
}

TEST_F(ScheduledTaskTest, FiresAtItsDateWhileHoldingTheInhibitor)
{
    FakeLoginService service;
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus";
    // Must be set before schedule(), since that is where the power assertion is taken.
    qputenv("HV_LOGIN_BUS_ADDRESS", service.address().toUtf8());

    int registryChanges = 0;
    const auto observation = HV::Observable::observe(
        &ScheduledTaskManager::shared(), &ScheduledTaskManager::scheduledTasksChanged,
        [](ScheduledTaskManager* registry) { return registry->scheduledTasks().size(); },
        [&](ScheduledTaskManager*, qsizetype) { ++registryChanges; });
    // One turn of the event loop delivers whatever the start of the observation left pending. Only
    // then is the count set to zero, so that it covers just the changes made by the task below.
    QTest::qWait(0);
    registryChanges = 0;

    const TaskPointer task = ScheduledTask::create("com.halvard.start.group", m_journal.record(QStringLiteral("action")),
                                                   m_journal.record(QStringLiteral("cancel")));
    const QDateTime date = QDateTime::currentDateTimeUtc().addMSecs(1500);
    task->schedule(date);

    EXPECT_TRUE(task->isScheduled());
    EXPECT_EQ(task->scheduledDate(), date);
    EXPECT_EQ(ScheduledTask::scheduledTasks(), QList<TaskPointer>{task});
    EXPECT_EQ(ScheduledTask::scheduledTask(QStringLiteral("com.halvard.start.group")), task);
    EXPECT_EQ(ScheduledTask::scheduledTask(QStringLiteral("other")), nullptr);
    ASSERT_TRUE(task->powerAssertion().has_value());
    EXPECT_EQ(task->powerAssertion()->name(), QStringLiteral("com.halvard.start.group"));
    EXPECT_EQ(task->powerAssertion()->type(), PowerAssertion::AssertionType::systemSleep);
    // The timeout is the time left until the date, in seconds. The date lies 1500 ms ahead and a
    // little of that is spent before the assertion is taken, so the value ends at or just under
    // 1.5.
    EXPECT_GT(task->powerAssertion()->timeout(), 1.0);
    EXPECT_LE(task->powerAssertion()->timeout(), 1.5);
    auto inhibitions = service.inhibitions();
    ASSERT_EQ(inhibitions.size(), 1u);
    EXPECT_EQ(inhibitions[0].arguments.value(0), QStringLiteral("idle"));
    EXPECT_EQ(inhibitions[0].arguments.value(1), QStringLiteral("com.halvard.start.group"));
    EXPECT_FALSE(inhibitions[0].released());

    // About 800 ms are still to go after this wait.
    QTest::qWait(700);
    EXPECT_TRUE(m_journal.events.isEmpty()) << "fired early";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_journal.events.isEmpty(); }, 5000));
    // A timer may go off slightly early; the action must not run before the date even then.
    EXPECT_GE(QDateTime::currentDateTimeUtc(), date);
    // Firing ends the task as a cancel would: the action runs first, then the cancel action, once
    // each.
    EXPECT_EQ(m_journal.events, (QStringList{QStringLiteral("action:com.halvard.start.group"),
                                             QStringLiteral("cancel:com.halvard.start.group")}));
    EXPECT_TRUE(ScheduledTask::scheduledTasks().isEmpty());
    EXPECT_EQ(ScheduledTask::scheduledTask(QStringLiteral("com.halvard.start.group")), nullptr);
    EXPECT_TRUE(task->isCancelled());
    // isScheduled() tells that a date was once accepted, not that the task is still waiting, so it
    // stays true after the end.
    EXPECT_TRUE(task->isScheduled());
    EXPECT_FALSE(task->powerAssertion().has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitions[0].released(); }, 2000));
    QTest::qWait(0);
    // Only a lower bound: the task joined and left the registry, and the test leaves open whether
    // that arrives as one notice or two.
    EXPECT_GE(registryChanges, 1);
    observation.cancel();
}

TEST_F(ScheduledTaskTest, CancelledTaskNeverRuns)
{
    FakeLoginService service;
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus";
    qputenv("HV_LOGIN_BUS_ADDRESS", service.address().toUtf8());

    const TaskPointer keep = ScheduledTask::create("keep", m_journal.record(QStringLiteral("action")),
                                                   m_journal.record(QStringLiteral("cancel")));
    const TaskPointer task = ScheduledTask::create("drop", m_journal.record(QStringLiteral("action")),
                                                   m_journal.record(QStringLiteral("cancel")));
    // The order matters: this inhibition becomes number 0 and that of the next task number 1, and
    // the checks below go by these positions.
    keep->schedule(QDateTime::currentDateTimeUtc().addSecs(60));
    task->schedule(QDateTime::currentDateTimeUtc().addMSecs(300));
    ASSERT_EQ(service.inhibitions().size(), 2u);

    task->cancel();
    // The cancel action has run by the time cancel() returns, so no wait is needed.
    EXPECT_EQ(m_journal.events, QStringList{QStringLiteral("cancel:drop")});
    EXPECT_TRUE(task->isCancelled());
    EXPECT_TRUE(task->isScheduled());
    // The bus may hold a copy of the lock for a moment after handing it over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.inhibitions()[1].released(); }, 2000));
    EXPECT_FALSE(service.inhibitions()[0].released());
    EXPECT_EQ(ScheduledTask::scheduledTasks(), QList<TaskPointer>{keep});

    // Runs well past the 300 ms date: a timer left armed would have added an action by now.
    QTest::qWait(600);
    EXPECT_EQ(m_journal.events, QStringList{QStringLiteral("cancel:drop")});

    // Each cancel runs the cancel action again.
    task->cancel();
    EXPECT_EQ(m_journal.events.count(QStringLiteral("cancel:drop")), 2);
    // A new task may be cancelled, and scheduled afterwards.
    const TaskPointer fresh = ScheduledTask::create("fresh", m_journal.record(QStringLiteral("action")),
                                                    m_journal.record(QStringLiteral("cancel")));
    fresh->cancel();
    EXPECT_TRUE(fresh->isCancelled());
    EXPECT_FALSE(fresh->isScheduled());
    // Allowed because this task never had a date. One that was scheduled, then cancelled, cannot
    // be scheduled again; the test on scheduling twice shows that it ends the process.
    fresh->schedule(QDateTime::currentDateTimeUtc().addSecs(60));
    EXPECT_EQ(ScheduledTask::scheduledTask(QStringLiteral("fresh")), fresh);
}

TEST_F(ScheduledTaskTest, RefusesPastDatesAndWaitingIdentifiers)
{
    const TaskPointer first = ScheduledTask::create("group", m_journal.record(QStringLiteral("action")),
                                                    m_journal.record(QStringLiteral("cancel")));
    QString description;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(scheduleFailure(first, now.addSecs(-5), &description), ScheduledTaskError::Kind::dateNotInFuture);
    EXPECT_EQ(description, QStringLiteral("Date is not in the future."));
    // With the clock standing still, a date equal to now and one a millisecond later can be told
    // apart; in real time both could be past before the check.
    useManualClock(now);
    EXPECT_EQ(scheduleFailure(first, now), ScheduledTaskError::Kind::dateNotInFuture);
    // A refusal leaves no trace, so the same task can be tried again with a better date.
    EXPECT_FALSE(first->isScheduled());
    EXPECT_TRUE(ScheduledTask::scheduledTasks().isEmpty());

    EXPECT_EQ(scheduleFailure(first, now.addMSecs(1)), std::nullopt);
    const TaskPointer second = ScheduledTask::create("group", m_journal.record(QStringLiteral("action")),
                                                     m_journal.record(QStringLiteral("cancel")));
    // The date itself is fine; the refusal comes from the first task still waiting under "group".
    // It must not leave a power assertion behind either.
    EXPECT_EQ(scheduleFailure(second, now.addSecs(10), &description), ScheduledTaskError::Kind::duplicateIdentifier);
    EXPECT_EQ(description, QStringLiteral("Duplicate scheduled task with identifier TaskIdentifier(rawValue: \"group\")."));
    EXPECT_FALSE(second->isScheduled());
    EXPECT_FALSE(second->powerAssertion().has_value());
    EXPECT_EQ(ScheduledTask::scheduledTasks(), QList<TaskPointer>{first});

    // Once the first has ended, its identifier is free again.
    *m_manualNow = now.addSecs(1);
    // The first date was now + 1 ms, so a clock at now + 1 s makes it due at the next check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScheduledTask::scheduledTasks().isEmpty(); }, 2000));
    // The date refused before is still 9 seconds ahead of the clock and is accepted now that the
    // identifier is free.
    EXPECT_EQ(scheduleFailure(second, now.addSecs(10)), std::nullopt);
    EXPECT_EQ(ScheduledTask::scheduledTasks(), QList<TaskPointer>{second});
}

TEST_F(ScheduledTaskTest, SchedulingOneTaskTwiceStopsTheProcess)
{
    // This style runs the statement in a newly started copy of the test program instead of
    // directly after a fork, which is unreliable once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The cancel between the two calls shows that ending a task does not make it schedulable
    // again. All of it happens in the child process, so the registry here stays untouched.
    EXPECT_DEATH(
        {
            const TaskPointer task = ScheduledTask::create("twice", nullptr, nullptr);
            task->schedule(QDateTime::currentDateTimeUtc().addSecs(60));
            task->cancel();
            task->schedule(QDateTime::currentDateTimeUtc().addSecs(60));
        },
        "Failed assertion Task is already scheduled\\.\\.");
}

TEST_F(ScheduledTaskTest, DescriptionNamesTheIdentifierAndTheUTCDate)
{
    const TaskPointer task = ScheduledTask::create("com.halvard.task", nullptr, nullptr);
    EXPECT_EQ(task->description(),
              QStringLiteral("ScheduledTask - TaskIdentifier(rawValue: \"com.halvard.task\") - scheduled: nil"));
    // The zone is 3600 seconds ahead of UTC, so 21:05:09 must appear as 20:05:09 +0000.
    const QDateTime start(QDate(2031, 7, 4), QTime(21, 5, 9), QTimeZone(3600));
    // Putting the clock 30 seconds before the date keeps it in the future whatever the real day
    // is.
    useManualClock(start.addSecs(-30));
    task->schedule(start);
    EXPECT_EQ(task->description(), QStringLiteral("ScheduledTask - TaskIdentifier(rawValue: \"com.halvard.task\") - "
                                                  "scheduled: 2031-07-04 20:05:09 +0000"));
}

TEST_F(ScheduledTaskTest, ADatePassedWhileTheTimerWasHeldBackFiresAtTheNextCheck)
{
    const QDateTime start = QDateTime::currentDateTimeUtc();
    useManualClock(start);
    const TaskPointer task = ScheduledTask::create("after-sleep", m_journal.record(QStringLiteral("action")),
                                                   m_journal.record(QStringLiteral("cancel")));
    task->schedule(start.addSecs(3600));
    const TaskPointer farTask = ScheduledTask::create("far", m_journal.record(QStringLiteral("action")),
                                                      m_journal.record(QStringLiteral("cancel")));
    farTask->schedule(start.addDays(30));

    // Many checks pass while the clock stands still: nothing fires.
    QTest::qWait(200);
    EXPECT_TRUE(m_journal.events.isEmpty());
    EXPECT_EQ(ScheduledTask::scheduledTasks().size(), 2);

    // The computer slept (or the clock was set) past the first date.
    *m_manualNow = start.addSecs(2 * 3600);
    // Two hours pass the first date, one hour ahead, but not the one 30 days ahead, so exactly two
    // events are due.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_journal.events.size() == 2; }, 2000));
    EXPECT_EQ(m_journal.events, (QStringList{QStringLiteral("action:after-sleep"), QStringLiteral("cancel:after-sleep")}));
    // Leaves time for several more checks, in which the far task must not fire.
    QTest::qWait(100);
    EXPECT_EQ(ScheduledTask::scheduledTasks(), QList<TaskPointer>{farTask});

    // The clock set back: the far task keeps waiting.
    *m_manualNow = start.addDays(-1);
    QTest::qWait(100);
    EXPECT_EQ(ScheduledTask::scheduledTasks(), QList<TaskPointer>{farTask});
    *m_manualNow = start.addDays(30);
    // The clock now equals the far date exactly, and that is enough: a date is due when reached,
    // not only once passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScheduledTask::scheduledTasks().isEmpty(); }, 2000));
    EXPECT_EQ(m_journal.events.last(), QStringLiteral("cancel:far"));
}

TEST_F(ScheduledTaskTest, DatesBeyondTheTimerRangeKeepWaiting)
{
    FakeLoginService service;
    ASSERT_FALSE(service.address().isEmpty()) << "no private bus";
    qputenv("HV_LOGIN_BUS_ADDRESS", service.address().toUtf8());

    // 2^32 ms and a little: a millisecond count cut to 32 bits would come out
    // as 300 ms.
    const TaskPointer task = ScheduledTask::create("in-fifty-days", m_journal.record(QStringLiteral("action")),
                                                   m_journal.record(QStringLiteral("cancel")));
    task->schedule(QDateTime::currentDateTimeUtc().addMSecs((qint64(1) << 32) + 300));
    // Thirty days are 2,592,000,000 ms, above the 2,147,483,647 a signed 32-bit count can hold;
    // cut to 32 bits they would come out negative and look overdue.
    const TaskPointer month = ScheduledTask::create("in-thirty-days", m_journal.record(QStringLiteral("action")),
                                                    m_journal.record(QStringLiteral("cancel")));
    month->schedule(QDateTime::currentDateTimeUtc().addDays(30));
    ASSERT_EQ(service.inhibitions().size(), 2u);

    // Long enough for a wait wrongly cut to 300 ms to end and show in the journal.
    QTest::qWait(800);
    EXPECT_TRUE(m_journal.events.isEmpty());
    EXPECT_EQ(ScheduledTask::scheduledTasks().size(), 2);
    // The power assertions get timeouts just as long, so the locks must outlast the same wait.
    EXPECT_FALSE(service.inhibitions()[0].released());
    EXPECT_FALSE(service.inhibitions()[1].released());
    task->cancel();
    month->cancel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.inhibitions()[0].released(); }, 2000));
}
