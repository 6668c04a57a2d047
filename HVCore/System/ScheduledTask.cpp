/*
 * Runs an action once when the wall clock reaches a date. schedule() checks the request, takes the
 * power assertion, arms a timer and enters the registry; timerAction() then arms the timer again
 * until the date has come, runs the action and ends through cancel(). The timer's connection and
 * the registry each hold a reference to the waiting task, so it needs no other owner until
 * cancel() drops both.
 */
#include "HVCore/System/ScheduledTask.h"

#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/ScheduledTaskManager.h"

#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

ScheduledTaskError::ScheduledTaskError(Kind kind, QString description) : HVError(std::move(description)), m_kind(kind)
{
}

QString ScheduledTask::TaskIdentifier::description() const
{
    return QStringLiteral("TaskIdentifier(rawValue: \"") + rawValue + QStringLiteral("\")");
}

void ScheduledTask::TimerDeleter::operator()(QTimer* timer) const
{
    // The timer may be the one whose signal is running right now.
    timer->stop();
    // The task owns the timer and the connection holds the task; disconnecting breaks that cycle
    // without waiting for the event loop to delete the timer.
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
    timer->deleteLater();
}

std::shared_ptr<ScheduledTask> ScheduledTask::create(TaskIdentifier id, Action action, Action cancelAction)
{
    return std::shared_ptr<ScheduledTask>(new ScheduledTask(std::move(id), std::move(action), std::move(cancelAction)));
}

ScheduledTask::ScheduledTask(TaskIdentifier id, Action action, Action cancelAction)
    : m_action(std::move(action)), m_cancelAction(std::move(cancelAction)), m_id(std::move(id))
{
}

ScheduledTask::~ScheduledTask() = default;

void ScheduledTask::schedule(const QDateTime& date)
{
    HVAssert([&] { return !m_scheduledDate.has_value(); }, QStringLiteral("Task is already scheduled."));

    ScheduledTaskManager& manager = ScheduledTaskManager::shared();
    const QDateTime now = manager.clock().now();
    // A date equal to now is refused as well. Both checks come before the first change to a
    // member, so a refused task can be scheduled again.
    if (!(date > now))
        throw ScheduledTaskError(ScheduledTaskError::Kind::dateNotInFuture, QStringLiteral("Date is not in the future."));
    if (manager.scheduledTask(m_id))
        throw ScheduledTaskError(ScheduledTaskError::Kind::duplicateIdentifier,
                                 QStringLiteral("Duplicate scheduled task with identifier ") + m_id.description()
                                     + QLatin1Char('.'));

    m_scheduledDate = date;

    const double secondsUntilDate = double(manager.clock().now().msecsTo(date)) / 1000.0;
    // PowerAssertion takes 0 as no automatic release, so a date reached since the check above
    // gives 0.001 s instead; 90500 ms ahead gives 90.5 s. A refused assertion leaves the member
    // empty and the task still waits.
    m_powerAssertion = PowerAssertion::create(m_id.rawValue, PowerAssertion::AssertionType::systemSleep,
                                              std::max(secondsUntilDate, 0.001));

    m_startTimer.reset(new QTimer);
    m_startTimer->setSingleShot(true);
    // The connection keeps the task alive until the timer fires or is stopped.
    QObject::connect(m_startTimer.get(), &QTimer::timeout, m_startTimer.get(),
                     [task = shared_from_this()] { task->timerAction(); });
    armTimer();

    // Comes last because the registry's signal shows the task to observers, and by now it has its
    // date and timer.
    manager.append(shared_from_this());
}

void ScheduledTask::armTimer()
{
    const ScheduledTaskManager::Clock& clock = ScheduledTaskManager::shared().clock();
    const qint64 remaining = std::max<qint64>(clock.now().msecsTo(*m_scheduledDate), 0);
    const qint64 longest = std::max<qint64>(clock.longestWait.count(), 1);
    // With a longestWait of 60000 ms, a date 150000 ms ahead takes two coarse waits of about 60000
    // ms and a precise one for the rest.
    if (remaining <= longest) {
        m_startTimer->setTimerType(Qt::PreciseTimer);
        m_startTimer->start(std::chrono::milliseconds(remaining));
    } else {
        m_startTimer->setTimerType(Qt::CoarseTimer);
        m_startTimer->start(std::chrono::milliseconds(longest));
    }
}

void ScheduledTask::timerAction()
{
    if (!m_startTimer)
        return;
    // Not yet due after an intermediate wait, or when the clock was set back.
    if (ScheduledTaskManager::shared().clock().now() < *m_scheduledDate) {
        armTimer();
        return;
    }
    const std::shared_ptr<ScheduledTask> self = shared_from_this();
    if (m_action) {
        try {
            m_action(self);
        } catch (const std::exception& error) {
            HVLog([&] { return QStringLiteral("Scheduled task action failed: ") + QString::fromUtf8(error.what()); });
        }
    }
    // An action that called cancel() itself has cancelAction run a second time here.
    cancel();
}

void ScheduledTask::cancel()
{
    // Keeps the task alive until the end of this call, also when the registry
    // and the timer held the last references.
    const std::shared_ptr<ScheduledTask> self = shared_from_this();
    m_isCancelled = true;
    if (m_powerAssertion) {
        m_powerAssertion->stop();
        m_powerAssertion.reset();
    }
    m_startTimer.reset();
    ScheduledTaskManager::shared().removeAll(m_id);
    // Runs when the identifier is free again, so it may schedule a new task under the same one.
    if (m_cancelAction)
        m_cancelAction(self);
}

QList<std::shared_ptr<ScheduledTask>> ScheduledTask::scheduledTasks()
{
    return ScheduledTaskManager::shared().scheduledTasks();
}

std::shared_ptr<ScheduledTask> ScheduledTask::scheduledTask(const TaskIdentifier& id)
{
    return ScheduledTaskManager::shared().scheduledTask(id);
}

std::shared_ptr<ScheduledTask> ScheduledTask::scheduledTask(const QString& rawIdentifier)
{
    return ScheduledTaskManager::shared().scheduledTask(rawIdentifier);
}

QString ScheduledTask::description() const
{
    const QString date = m_scheduledDate
                             ? m_scheduledDate->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                   + QStringLiteral(" +0000")
                             : QStringLiteral("nil");
    return QStringLiteral("ScheduledTask - ") + m_id.description() + QStringLiteral(" - scheduled: ") + date;
}
