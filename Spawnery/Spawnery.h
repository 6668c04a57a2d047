#pragma once

#include "HVCore/Logging/HVError.h"
#include "HVCore/System/PowerAssertion.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

class QProcess;
class SettingsManager;

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One run of one outside program. A task holds what is to run (program,
// arguments, environment, working directory), which outputs are handled,
// and the observable state, progress and errors of the run. It waits for a
// slot in its queue, launches the child in a process group of its own, reads
// both outputs line by line, keeps the computer awake while the child runs,
// and can be paused, resumed and cancelled. A task runs once.
//
// Specialised tasks override processLine() to interpret the program's
// output. Everything here is used on the main thread.
class Spawnery : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("Module", "Spawnery")

public:
    class Queue;

    enum class State { idle, queued, running, paused, cancelled, finished };
    Q_ENUM(State)

    // How a run failed; recorded in error().
    enum class ExecutionError {
        generic,         // the child exited with a status other than 0, or its output reported a failure
        failureToLaunch, // the program could not be started or waited for
        userCancelled,   // the run was cancelled
        crashed,         // the child was ended by a signal that the task did not send
    };
    Q_ENUM(ExecutionError)

    enum class Output { standard = 0, error = 1 };
    Q_ENUM(Output)
    static std::optional<Output> output(int rawValue);

    struct OutputSet
    {
        int rawValue = 0;
        static const OutputSet standard;
        static const OutputSet error;
        static const OutputSet all;
        constexpr bool contains(Output output) const { return rawValue & (output == Output::standard ? 1 : 2); }
        constexpr OutputSet operator|(OutputSet other) const { return {rawValue | other.rawValue}; }
        constexpr bool operator==(const OutputSet&) const = default;
    };

    // What opens each line of the formatted collected output.
    struct OutputFormattingOptions
    {
        int rawValue = 0;
        static const OutputFormattingOptions includeTimestamp;
        static const OutputFormattingOptions includeOutputName;
        static const OutputFormattingOptions includeIdentification;
        static const OutputFormattingOptions all;
        constexpr bool contains(OutputFormattingOptions option) const
        {
            return (rawValue & option.rawValue) == option.rawValue;
        }
        constexpr OutputFormattingOptions operator|(OutputFormattingOptions other) const
        {
            return {rawValue | other.rawValue};
        }
        constexpr bool operator==(const OutputFormattingOptions&) const = default;
    };

    struct TaskResult
    {
        int terminationStatus = 0;
        QString output; // the collected lines, formatted
    };

    // A short sentence for the user that stands for the program's raw output.
    struct CustomError
    {
        explicit CustomError(QString text) : message(std::move(text)) {}
        QString message;
        bool operator==(const CustomError&) const = default;
    };

    // A run refused by its queue for memory: what it needed and what was
    // available, in bytes; past all the memory the process may have
    // (available is then that whole), or more than was free while nothing
    // of its queue ran.
    struct MemoryShortage
    {
        qint64 needed = 0;
        qint64 available = 0;
        bool pastTotal = false;
        bool operator==(const MemoryShortage&) const = default;
    };

    // Where a tool that comes with the application lies.
    enum class BinaryLocation {
        executableFolder, // beside the application's own executable
        libexecFolder,    // the application's libexec folder: ../libexec, else ../libexec/talvo
        systemPath,       // a program of the system, found on PATH (the application folder is not used)
    };

    // Thrown by run() when the program could not be launched or crashed.
    class RunError final : public HVError
    {
    public:
        RunError(ExecutionError kind, QString description) : HVError(std::move(description)), m_kind(kind) {}
        ExecutionError kind() const { return m_kind; }

    private:
        ExecutionError m_kind;
    };

    // Thrown by run() when the task was cancelled, whether it waited, had not
    // launched yet or was running.
    class CancellationError final : public HVError
    {
    public:
        CancellationError();
    };

    // The program at the given file URL.
    Spawnery(QUrl executableURL, QStringList arguments, OutputSet collectedOutputs,
             std::optional<int> preferredBufferSize, QObject* parent = nullptr);
    // A tool of the application, by file name, in the given folder of the
    // application whose executable lies in applicationFolder. An empty
    // applicationFolder is a programming error that stops the process.
    Spawnery(const QString& executable, BinaryLocation location, const QString& applicationFolder,
             QStringList arguments, OutputSet collectedOutputs, std::optional<int> preferredBufferSize,
             QObject* parent = nullptr);
    // Leaves its queue; sends no signal and stops no power assertion. A run
    // in progress ends: its child's process group is stopped and the
    // caller's await of run() throws CancellationError.
    ~Spawnery() override;

    // The runner's start-up, called once by the media kit's start-up with the
    // kit's store: FFmpeg tasks made from then on use the custom FFmpeg path
    // of that store. Until the main thread has read it, the application
    // store's path is used. Any thread.
    static void initialize(SettingsManager& preferences);

    // The folder of a tool of the application (see BinaryLocation); for the
    // libexec folder the first of its places, none for a program on PATH.
    static QString folder(BinaryLocation location, const QString& applicationFolder);
    // Where the tool constructor looks for a tool: in the libexec folder the
    // first of ../libexec and ../libexec/talvo that holds it, else the first;
    // on PATH the program found there, else its bare name (which fails to
    // launch).
    static QString toolPath(const QString& executable, BinaryLocation location, const QString& applicationFolder);

    // Constants.
    QUuid id() const { return m_id; }
    QString idText() const; // upper-case hyphenated form
    QUrl executableURL() const { return m_executableURL; }
    QStringList arguments() const { return m_arguments; }
    OutputSet collectedOutputs() const { return m_collectedOutputs; }
    std::optional<int> preferredBufferSize() const { return m_preferredBufferSize; }

    // The module-qualified class name ("Spawnery.FFmpegTask").
    QString description() const;
    // The class name, "_" and the id: names the power assertion and opens lines.
    QString identification() const;

    // Configuration before the start. Setting either of these once the task
    // has left idle stops the process.
    std::optional<QMap<QString, QString>> environment() const { return m_environment; }
    void setEnvironment(std::optional<QMap<QString, QString>> environment);
    std::optional<QUrl> currentWorkingDirectoryURL() const { return m_currentWorkingDirectoryURL; }
    void setCurrentWorkingDirectoryURL(std::optional<QUrl> url);
    // Bytes written to the child's standard input right after its launch,
    // after which the input is closed (unless it is kept open); without them the child reads
    // /dev/null. Meant for secrets: the bytes are never logged and are
    // dropped once written. Setting them once the task has left idle stops
    // the process.
    bool hasStandardInputData() const { return m_standardInputData.has_value(); }
    void setStandardInputData(std::optional<QByteArray> data);
    // The outputs whose lines processLine() sees: the collected ones and
    // these, whose lines are logged but not collected. None by default.
    // Setting them once the task has left idle stops the process.
    OutputSet processedOutputs() const { return m_collectedOutputs | m_additionallyProcessedOutputs; }
    void setAdditionallyProcessedOutputs(OutputSet outputs);

    std::optional<QString> name() const { return m_name; }
    void setName(std::optional<QString> name);
    // The queue the run registers with; null means the run never waits. Not to
    // be changed while the task is registered.
    std::shared_ptr<Queue> queue() const { return m_queue; }
    void setQueue(std::shared_ptr<Queue> queue);
    // The memory the run is expected to take at its peak (its child and what
    // that child starts), in bytes; none, the default, for a run whose
    // memory its queue does not count (see Spawnery::Queue). Not to be
    // changed while the task is registered.
    std::optional<qint64> memoryNeed() const { return m_memoryNeed; }
    void setMemoryNeed(std::optional<qint64> bytes) { m_memoryNeed = bytes; }
    // Set when the queue refused the run because its need did not fit (the
    // run then failed to launch, nothing launched).
    std::optional<MemoryShortage> memoryShortage() const { return m_memoryShortage; }
    bool suppressLogging() const { return m_suppressLogging; }
    void setSuppressLogging(bool suppressLogging);
    // Whether the run keeps the computer awake while its child runs (it
    // does by default); a child that only waits to serve others, whose own
    // runs keep it awake, does not need to.
    bool keepsComputerAwake() const { return m_keepsComputerAwake; }
    void setKeepsComputerAwake(bool keepsAwake) { m_keepsComputerAwake = keepsAwake; }
    // Whether a run that ends well (status 0, no failure in its output)
    // keeps its slot in the queue until releaseQueueSlot() or the task's
    // end, rather than handing it on at once: for an owner whose own work on
    // the run's result (an output to finish) counts against the same limit.
    // Off by default; a run that fails or is cancelled always hands it on.
    bool keepsQueueSlotAfterSuccess() const { return m_keepsQueueSlotAfterSuccess; }
    void setKeepsQueueSlotAfterSuccess(bool keeps) { m_keepsQueueSlotAfterSuccess = keeps; }
    // Hands on the slot a run that ended well kept (the next waiting task is
    // admitted); nothing when the task holds none.
    void releaseQueueSlot();
    // Whether the task holds a slot of its queue now: from its admission,
    // while it runs, and after a run that kept it.
    bool holdsQueueSlot() const;
    // Whether the child reads its standard input from a pipe that stays open
    // for writeToStandardInput() until closeStandardInput() or its end (by
    // default it reads from the null device). Setting it once the task has
    // left idle stops the process.
    bool keepsStandardInputOpen() const { return m_keepsStandardInputOpen; }
    void setKeepsStandardInputOpen(bool keepsOpen);

    // Descriptors of this process the child gets at the same numbers (open
    // across its exec, unlike every other descriptor of this process): a
    // file held here reaches the child as its own /dev/fd/N, which it opens
    // in its own process, also where it cannot see this one (a PID
    // namespace of its own). Set before the launch (a launch preparation
    // may set them); they must stay open until the child has started.
    QList<int> handedDescriptors() const { return m_handedDescriptors; }
    void setHandedDescriptors(QList<int> descriptors) { m_handedDescriptors = std::move(descriptors); }
    // A program started for another one, which handed it files as open
    // descriptors at known numbers (the application's conversion helper),
    // hands those on to every program it starts in turn, beside each task's
    // own: these descriptors (none by default). Hands back the ones it
    // replaces. Main thread, before the launches it is meant for.
    static QList<int> setPassedOnDescriptors(QList<int> descriptors);
    // The descriptors this process holds open across exec now, from 3 on:
    // at the start of a program run by the application, those it was handed.
    static QList<int> inheritedDescriptors();
    // The paths in the arguments that lead to handed descriptors: a
    // program that says it cannot open one could not reach what it was
    // handed, which says nothing of the file itself.
    QStringList handedPaths() const { return m_handedPaths; }
    void setHandedPaths(QStringList paths) { m_handedPaths = std::move(paths); }

    // The longest the child may run, its pauses left out: one that runs
    // longer is stopped (its whole group) and the run fails with error()
    // generic and a custom error that says so, thrown by run() as a
    // RunError. None, the default, for a run as long as its work.
    std::optional<std::chrono::milliseconds> timeLimit() const { return m_timeLimit; }
    void setTimeLimit(std::optional<std::chrono::milliseconds> limit) { m_timeLimit = limit; }
    // Whether the run was stopped for passing its time limit.
    bool passedTimeLimit() const { return m_passedTimeLimit; }

    // Runs once the task's turn has come, right before its child is
    // launched (after its queue gave it a slot, never for a cancelled task).
    // An HVError it throws ends the run as a failure to launch with that
    // text; nothing is launched then.
    void setLaunchPreparation(std::function<void()> preparation) { m_launchPreparation = std::move(preparation); }

    State state() const { return m_state; }
    std::optional<ExecutionError> error() const { return m_error; }
    // The signal that ended the child when the task did not send it (the run
    // failed with crashed); set before error() changes.
    std::optional<int> terminatingSignal() const { return m_terminatingSignal; }
    std::optional<CustomError> customError() const { return m_customError; }
    void setCustomError(std::optional<CustomError> customError);

    // Fraction done, 0 to 1; must be finite. Every assignment of a named task
    // is logged unless logging is suppressed.
    double progress() const { return m_progress; }
    void setProgress(double progress);

    // Seconds left, from the progress and the running time without pauses;
    // nothing before launch or while the progress is 0.
    virtual std::optional<double> estimatedTimeRemaining() const;
    virtual QString estimatedTimeRemainingString() const;

    // Read-only views of the run's bookkeeping.
    std::optional<QDateTime> launchDate() const { return m_launchDate; }
    std::optional<QDateTime> pauseDate() const { return m_pauseDate; }
    double pauseTime() const { return m_pauseTime; }
    // The running child's process id (also its process group), while it runs.
    std::optional<qint64> processIdentifier() const { return m_execution; }
    // Whether a child that run() launched has not ended yet: from its launch
    // until its end has been read, also after cancel() (which only signals
    // it) while it is still on its way out.
    bool hasChild() const { return bool(m_abandonRun); }

    void clearCollectedOutput();

    // Hands the bytes to the running child's standard input, after those
    // written before. False, and nothing written, when the input is not kept
    // open, is closed, or no child runs.
    bool writeToStandardInput(const QByteArray& bytes);
    // Closes the running child's standard input once the written bytes are
    // out; the child reads its end. Does nothing when no child runs.
    void closeStandardInput();

    // Runs the task in the background with all formatting options; logs a
    // thrown error. Refuses a task that has been started before.
    void start();
    // Runs the task to its end: waits for a queue slot, launches, reads the
    // outputs, and returns the exit status with the collected output. A
    // non-zero exit status is returned (error() becomes generic, as it does
    // for an output that reported a failure). Throws
    // CancellationError when the task was cancelled, RunError(failureToLaunch)
    // when the program could not be launched, RunError(crashed) when a signal
    // the task did not send ended it. Call it once.
    QCoro::Task<TaskResult> run(OutputFormattingOptions formattingOptions);
    // The collected lines of the given outputs, formatted, joined with "\n".
    QString collectedOutput(OutputSet outputs, OutputFormattingOptions options) const;

    // Signal the child's process group. Each refuses a request that does not
    // fit the state, logging the state, and returns at once.
    bool pause();
    bool resume();
    void cancel();

Q_SIGNALS:
    // Each is emitted on the main thread when its value changed.
    void stateChanged(Spawnery::State state);
    void progressChanged(double progress);
    void errorChanged();
    // Emitted on every setCustomError(), also with an unchanged value.
    void customErrorChanged();
    void nameChanged();
    void queueChanged();
    void suppressLoggingChanged();
    void environmentChanged();
    void currentWorkingDirectoryURLChanged();
    // A line was collected, or the lines were cleared.
    void collectedLinesChanged();
    void launchDateChanged();
    void pauseDateChanged();
    void pauseTimeChanged();

protected:
    // Called on the main thread for every line of a processed output (see
    // processedOutputs()), in reading order, with its trailing line breaks
    // removed and after it was collected. The reader does not wait for it.
    // Does nothing here.
    virtual QCoro::Task<> processLine(QString line, Output output);
    // A line of the child's output reported a failure that its exit status
    // may not show (a program that says it could not write its output and
    // still exits with 0): the run then ends with error() generic. For
    // processLine(), while the child runs.
    void noteFailureInOutput() { m_failedInOutput = true; }
    bool failedInOutput() const { return m_failedInOutput; }

private:
    struct CollectedLine
    {
        Output output;
        QString line;
        double timestamp; // seconds since 1 January 2001 UTC
        bool operator==(const CollectedLine&) const = default;
    };
    struct RunChannels;

    void setState(State state);
    void setError(std::optional<ExecutionError> error);
    double pureRunningTime() const;
    QString linePrefix(Output output, double timestamp, double startTime, OutputFormattingOptions options) const;
    void handleLine(Output output, const QByteArray& bytes, bool suppressLogging, bool collect);
    void noticeOutputDoneProcessing(Output output);
    void endExecution();
    [[noreturn]] void failRun(const HVError& error, ExecutionError kind, bool suppressLogging);
    [[noreturn]] void failCancelled();
    // Starts counting the time limit once the child runs (Spawnery+TimeLimit).
    void startTimeLimit();
    QString timeLimitText() const;
    QCoro::Task<> waitForOutputs();

    bool m_cancelled = false;
    QList<CollectedLine> m_collectedLines;
    OutputSet m_collectedOutputsDone;
    std::optional<QDateTime> m_launchDate;
    std::optional<QDateTime> m_pauseDate;
    double m_pauseTime = 0;
    std::optional<PowerAssertion> m_powerAssertion;
    std::optional<qint64> m_execution;
    QProcess* m_process = nullptr; // the running child, owned by run()
    // Set while run() waits for the child: ends the child and the run's wait
    // when the task is destroyed first.
    std::function<void()> m_abandonRun;
    std::function<void()> m_launchPreparation;
    QList<int> m_handedDescriptors;
    QStringList m_handedPaths;
    bool m_standardInputClosed = false;

    const QStringList m_arguments;
    const OutputSet m_collectedOutputs;
    OutputSet m_additionallyProcessedOutputs;
    std::optional<QByteArray> m_standardInputData;
    std::optional<QUrl> m_currentWorkingDirectoryURL;
    std::optional<CustomError> m_customError;
    std::optional<QMap<QString, QString>> m_environment;
    std::optional<ExecutionError> m_error;
    std::optional<int> m_terminatingSignal;
    const QUrl m_executableURL;
    const QUuid m_id;
    std::optional<QString> m_name;
    const std::optional<int> m_preferredBufferSize;
    double m_progress = 0;
    std::shared_ptr<Queue> m_queue;
    std::optional<qint64> m_memoryNeed;
    std::optional<MemoryShortage> m_memoryShortage;
    State m_state = State::idle;
    bool m_suppressLogging = false;
    bool m_keepsStandardInputOpen = false;
    bool m_keepsComputerAwake = true;
    bool m_keepsQueueSlotAfterSuccess = false;
    // The run ended well and kept its slot; releaseQueueSlot() hands it on.
    bool m_keptQueueSlot = false;
    bool m_failedInOutput = false;
    std::optional<std::chrono::milliseconds> m_timeLimit;
    bool m_passedTimeLimit = false;
    // Counts the time limit down while the child runs (not while paused).
    class TimeLimitClock;
    std::shared_ptr<TimeLimitClock> m_timeLimitClock;

    bool m_startRequested = false; // start() was called: a second start is refused
    bool m_runStarted = false;     // run() has begun: it runs once
};

inline constexpr Spawnery::OutputSet Spawnery::OutputSet::standard{1};
inline constexpr Spawnery::OutputSet Spawnery::OutputSet::error{2};
inline constexpr Spawnery::OutputSet Spawnery::OutputSet::all{3};
inline constexpr Spawnery::OutputFormattingOptions Spawnery::OutputFormattingOptions::includeTimestamp{1};
inline constexpr Spawnery::OutputFormattingOptions Spawnery::OutputFormattingOptions::includeOutputName{2};
inline constexpr Spawnery::OutputFormattingOptions Spawnery::OutputFormattingOptions::includeIdentification{4};
inline constexpr Spawnery::OutputFormattingOptions Spawnery::OutputFormattingOptions::all{7};
