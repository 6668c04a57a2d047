#pragma once

#include "HVCore/Concurrency/PointerEquatable.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/System/PowerAssertion.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

// Refusal of ScheduledTask::schedule(): the date has passed or the identifier
// is already scheduled. Nothing was changed.
class ScheduledTaskError final : public HVError
{
public:
    enum class Kind {
        dateNotInFuture,
        duplicateIdentifier,
    };

    ScheduledTaskError(Kind kind, QString description);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// An action that runs once at a wall-clock date. While it waits, the task
// keeps the computer from idle sleep and is listed in ScheduledTaskManager.
//
// States: new (made) -> waiting (schedule) -> ended (fired or cancelled). A
// task is scheduled at most once; cancel() is allowed in every state and runs
// cancelAction each time. Main thread only.
//
// The date is the wall clock's: the task also fires when the computer slept
// through it or the clock was set past it, at the next check of the clock
// (see ScheduledTaskManager::Clock).
class ScheduledTask final : public PointerEquatable<ScheduledTask>, public std::enable_shared_from_this<ScheduledTask>
{
public:
    struct TaskIdentifier final
    {
        TaskIdentifier() = default;
        explicit TaskIdentifier(QString rawValue) : rawValue(std::move(rawValue)) {}
        TaskIdentifier(const char* rawValue) : rawValue(QString::fromUtf8(rawValue)) {}

        QString rawValue;

        // TaskIdentifier(rawValue: "the raw value")
        QString description() const;

        friend bool operator==(const TaskIdentifier& left, const TaskIdentifier& right)
        {
            return left.rawValue == right.rawValue;
        }
        friend size_t qHash(const TaskIdentifier& identifier, size_t seed = 0)
        {
            return qHash(identifier.rawValue, seed);
        }
    };

    using Action = std::function<void(const std::shared_ptr<ScheduledTask>& task)>;

    // A new, unscheduled task.
    static std::shared_ptr<ScheduledTask> create(TaskIdentifier id, Action action, Action cancelAction);

    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;
    ~ScheduledTask();

    // Waits for the date: takes the power assertion (named by the identifier,
    // released by itself at the date at the latest), arms the timer and joins
    // the registry. Throws ScheduledTaskError, with nothing changed, when the
    // date is not later than now or a waiting task has the same identifier.
    // Scheduling a task a second time is a programming error.
    void schedule(const QDateTime& date);

    // Ends the task without running action: releases the power assertion,
    // stops the timer, removes every task with this identifier from the
    // registry, then runs cancelAction.
    void cancel();

    // True once scheduled, also after the task ended.
    bool isScheduled() const { return m_scheduledDate.has_value(); }
    bool isCancelled() const { return m_isCancelled; }
    const std::optional<QDateTime>& scheduledDate() const { return m_scheduledDate; }
    const TaskIdentifier& id() const { return m_id; }
    const Action& action() const { return m_action; }
    // Runs whenever the task ends: after action when it fires, and at cancel().
    const Action& cancelAction() const { return m_cancelAction; }
    // The sleep prevention held while waiting; empty before scheduling, after
    // the end and when the login manager refused it.
    const std::optional<PowerAssertion>& powerAssertion() const { return m_powerAssertion; }

    // The same as on ScheduledTaskManager::shared().
    static QList<std::shared_ptr<ScheduledTask>> scheduledTasks();
    static std::shared_ptr<ScheduledTask> scheduledTask(const TaskIdentifier& id);
    static std::shared_ptr<ScheduledTask> scheduledTask(const QString& rawIdentifier);

    // "ScheduledTask - TaskIdentifier(rawValue: "id") - scheduled: " and the
    // date as "yyyy-MM-dd HH:mm:ss +0000" in UTC, or "nil".
    QString description() const;

private:
    struct TimerDeleter final
    {
        void operator()(QTimer* timer) const;
    };

    ScheduledTask(TaskIdentifier id, Action action, Action cancelAction);

    // Arms the timer for the date or for the next check of the clock,
    // whichever comes first.
    void armTimer();
    void timerAction();

    std::optional<PowerAssertion> m_powerAssertion;
    std::unique_ptr<QTimer, TimerDeleter> m_startTimer;
    Action m_action;
    Action m_cancelAction;
    TaskIdentifier m_id;
    bool m_isCancelled = false;
    std::optional<QDateTime> m_scheduledDate;
};
