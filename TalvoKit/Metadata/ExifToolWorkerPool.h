#pragma once

#include "TalvoKit/Metadata/ExifToolProgramLessons.h"
#include "TalvoKit/Metadata/ExifToolWorker.h"

#include "HVCore/Concurrency/Completion.h"

#include "Spawnery/Spawnery.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The metadata queue and the ExifTool workers behind it. Every child that
// reads or writes metadata runs while it holds a slot of the queue: at most
// limit() at once, first come, first served; the limit is asked anew
// whenever a slot is given. An ExifTool command runs on a worker in the
// stay-open mode: a free one, else one started for it (so there are never
// more workers than the limit allows), kept for the next command when it
// answered. A worker that failed is gone, and the next command starts a
// fresh one; a change of the program retires the workers of the old one.
// A command whose arguments cannot travel one a line, or whose program does
// not stay open, runs the program once instead, as before; so does a
// command naming a link of this process's (HandedLinks) for a program that
// cannot open those, which is handed the linked files. What the pool learns
// of a program rests on more than one failure (ExifToolProgramLessons).
// Every child runs within its time: a worker's command, a run once and the
// other children of the metadata step (runChild()) alike. Main thread.
class ExifToolWorkerPool final : public QObject
{
    Q_OBJECT

public:
    // A slot of the queue, given back when it is destroyed.
    class Slot final
    {
    public:
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot();

    private:
        friend class ExifToolWorkerPool;
        struct Gate;
        explicit Slot(std::shared_ptr<Gate> gate);
        std::shared_ptr<Gate> m_gate;
    };

    // The limit is asked for every admission; it counts as 1 when below.
    explicit ExifToolWorkerPool(std::function<qint64()> limit, QObject* parent = nullptr);
    ~ExifToolWorkerPool() override;

    // Waits for a free slot of the queue.
    QCoro::Task<Slot> enter();

    // Runs one ExifTool command in a slot of the queue and gives the status
    // and output a one-shot run would give; throws what a one-shot run or
    // ExifToolWorker::perform() throws. The timeout bounds a worker's answer
    // and a one-shot run alike: past it, either fails with
    // ExifToolWorker::unansweredError().
    // The subject is the file the command concerns (stopCommandsOn()).
    QCoro::Task<Spawnery::TaskResult> run(ExifToolProgram program, QStringList arguments,
                                          std::chrono::milliseconds timeout, QString subject = {});

    // Runs a child of the metadata step that is no ExifTool command (FFmpeg
    // writing a file, its probe) as a command on the subject, in a slot the
    // caller holds: stopCommandsOn() stops it, and it is refused with
    // Spawnery::CancellationError while the subject is stopped. A child that
    // has not ended within the timeout has its process group stopped, and
    // the run fails with `overtime`. Otherwise gives and throws what
    // Spawnery::run() does. The child has not run yet and has no queue.
    QCoro::Task<Spawnery::TaskResult> runChild(Spawnery& child, std::chrono::milliseconds timeout, QString subject,
                                               Spawnery::RunError overtime,
                                               Spawnery::OutputFormattingOptions formatting = {});

    // What a conversion holds from the moment its encoder runs until its
    // metadata is written: a worker is warmed for each one that is held, as
    // far as the limit allows.
    using Reservation = std::shared_ptr<void>;

    // Starts a worker before it is needed, so that a command coming later
    // meets a worker that has started and has loaded ExifTool's modules
    // already (a first write takes ExifTool half a second): the worker runs
    // the warm-up command, whose outcome is ignored, and then waits for
    // commands like any other. Nothing is started while the reservations
    // that are held have as many workers as they need (workers running or
    // waiting count), when a command waits for a slot or no slot is free,
    // or when the program does not stay open. Gives the reservation the
    // caller holds until its command has run.
    //
    // A command the caller will need the answer of may go ahead of it
    // (`ahead`): it runs first on the worker that is warmed, or, when none
    // is, as any command runs (in its turn, on an idle worker or one started
    // within the limit). Its answer is given to `answered` once: the status
    // and output, or nothing when it did not run or failed.
    using AheadAnswer = std::function<void(std::optional<Spawnery::TaskResult>)>;
    // The warm-up and the command ahead concern the subject.
    Reservation prepare(ExifToolProgram program, QStringList warmUpArguments, std::chrono::milliseconds timeout,
                        QStringList ahead = {}, AheadAnswer answered = {}, QString subject = {});

    // Stops every command that runs now on one of the files (as its
    // subject): a worker's child is stopped (the worker is gone, and the
    // next command starts a new one), a one-shot run and a child of
    // runChild() are cancelled, their process groups stopped at once. Their
    // callers get Spawnery::CancellationError. Until allowCommandsOn() is
    // called with them as often, commands on these files are refused with
    // that error, and none is warmed up for them.
    void stopCommandsOn(const QStringList& subjects);
    void allowCommandsOn(const QStringList& subjects);

    // Ends every worker: each is asked to end, and stopped when it has not
    // ended within the grace time; a worker that runs no command is stopped
    // at once. Commands that come later start new ones.
    QCoro::Task<> shutDown(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

    // Stops the idle workers beyond the `kept` used last: called when no
    // command is foreseen beyond those that run and one more, so that their
    // children end while the last commands run rather than at the shut-down.
    void stopIdleWorkers(qsizetype kept);

    // The process ids of the workers that wait for a command.
    QList<qint64> idleWorkerProcessIdentifiers() const;
    // The workers whose child may still run.
    qsizetype workerCount() const { return qsizetype(m_workers.size()); }
    // How many warm-ups (with their commands ahead) ran out of time before
    // their worker answered, and the error of the last: a caller that waited
    // for a command ahead that went so fails with it rather than give the
    // program as long again.
    quint64 unansweredWarmUps() const { return m_unansweredWarmUps; }
    std::exception_ptr lastUnansweredWarmUp() const { return m_lastUnansweredWarmUp; }

Q_SIGNALS:
    // A warm-up ended, its worker given back or gone.
    void warmingEnded();

private:
    // Gives the answer of a command run ahead once, and nothing when it is
    // dropped unanswered.
    class AnswerOnce;
    QCoro::Task<> warm(ExifToolProgram program, QStringList arguments, std::chrono::milliseconds timeout,
                       QStringList ahead, std::shared_ptr<AnswerOnce> answered, QString subject);
    QCoro::Task<> runAhead(ExifToolProgram program, QStringList arguments, std::chrono::milliseconds timeout,
                           std::shared_ptr<AnswerOnce> answered, QString subject);
    // Counts the child as running a command on the subject until the
    // returned guard goes.
    std::shared_ptr<void> markRunning(const QString& subject, Spawnery* child);
    // Returns once none of the workers runs any more, or after the limit.
    static QCoro::Task<> untilEnded(QList<QPointer<ExifToolWorker>> workers, std::chrono::milliseconds limit);
    // A new worker of the program, counted among the workers until it ends.
    ExifToolWorker* startWorker(const ExifToolProgram& program);
    // The reservations still held.
    qsizetype heldReservations();
    // The program commands run with: retires the idle workers of another one.
    void useProgram(const ExifToolProgram& program);
    // Stops idle and ending workers until a new one keeps within the limit,
    // and returns once they have ended (or after a bound).
    QCoro::Task<> makeRoomForWorker();
    // The command as a one-shot run of the program, within the timeout.
    QCoro::Task<Spawnery::TaskResult> runOnce(ExifToolProgram program, QStringList arguments,
                                              std::chrono::milliseconds timeout, QString subject,
                                              QList<int> handedDescriptors = {});
    // run() once the slot is held, on a worker or once.
    QCoro::Task<Spawnery::TaskResult> runInSlot(ExifToolProgram program, QStringList arguments,
                                                std::chrono::milliseconds timeout, QString subject);
    // Whether a failed answer may come from a program that cannot open the
    // links it was given: it names no error, or only a missing file.
    static bool mayNotReachLinks(const Spawnery::TaskResult& result);
    // Whether commands on the subject are refused now.
    bool isStopped(const QString& subject) const;
    // What was learnt of the program, while it is the one in use.
    ExifToolProgramLessons* lessonsOf(const ExifToolProgram& program);
    ExifToolWorker* takeIdleWorker(const ExifToolProgram& program);
    void giveBack(ExifToolWorker* worker);
    void retire(ExifToolWorker* worker);
    // What holds a worker until it is destroyed.
    using HeldWorker = std::unique_ptr<ExifToolWorker, std::function<void(ExifToolWorker*)>>;
    // A command holds the worker it runs on: an ended worker goes once no
    // command holds it.
    HeldWorker hold(ExifToolWorker* worker);
    void release(ExifToolWorker* worker);
    void removeEnded(ExifToolWorker* worker);
    qint64 currentLimit() const;
    // Whether a command that comes now is given a slot at once.
    bool hasFreeSlot() const;

    std::shared_ptr<Slot::Gate> m_gate;
    std::vector<ExifToolWorker*> m_workers; // children of this object, each until its run ended
    std::vector<ExifToolWorker*> m_idle;
    QSet<ExifToolWorker*> m_held;
    std::optional<ExifToolProgram> m_program;
    // What was learnt of m_program: whether it stays open, and whether it
    // opens this process's links (HandedLinks).
    ExifToolProgramLessons m_lessons;
    std::vector<std::weak_ptr<void>> m_reservations;
    // Workers in their warm-up, and the commands that wait for them rather
    // than start a cold worker.
    int m_warming = 0;
    int m_awaitingWarmed = 0;
    // The commands waiting for a warm-up to end, first come first served:
    // each end of a warm-up wakes one (false: the pool is gone).
    std::deque<HV::Completion<bool>> m_warmedWaiters;
    // The warm-ups whose worker did not answer in time, counted, and the
    // error of the last: a command that waited for a warm-up that ended so
    // fails with it rather than wait as long again on a worker of its own.
    quint64 m_unansweredWarmUps = 0;
    std::exception_ptr m_lastUnansweredWarmUp;
    // The children that run a command now, by the file it concerns.
    QMultiHash<QString, QPointer<Spawnery>> m_commandsBySubject;
    // The files whose commands were stopped, each with its count of stops.
    QHash<QString, int> m_stoppedSubjects;
    // Workers running their warm-up command itself, which writes nothing:
    // an end of the pool stops them rather than waits for them.
    QSet<ExifToolWorker*> m_warmingUp;
};
