#include "Spawnery/Spawnery.h"

#include "Spawnery/Spawnery+Queue.h"
#include "Spawnery/Spawnery+RunChannels.h"
#include "Spawnery/Spawnery+TimeLimit.h"

#include "HVCore/Concurrency/Completion.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/OpenFileLimit.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <QCoroTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstring>
#include <utility>

#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The shortest text that reads back as the same number, with at least one
// decimal ("12.5", "3.0").
QString secondsText(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && std::isfinite(seconds))
        text += QStringLiteral(".0");
    return text;
}

QString signalName(int signalNumber)
{
    if (const char* abbreviation = ::sigabbrev_np(signalNumber))
        return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    return QStringLiteral("signal %1").arg(signalNumber);
}

QString quotedArguments(const QStringList& arguments)
{
    QStringList quoted;
    quoted.reserve(arguments.size());
    for (const QString& argument : arguments)
        quoted.append(QLatin1Char('\'') + argument + QLatin1Char('\''));
    return quoted.join(QLatin1Char(' '));
}

// Why the program could not be started, in words, asked when the launch
// failed. Where the process has no descriptor left for the child's pipes,
// the launcher's own text may carry a stale cause ("No such file or
// directory"): a pipe made here tells the true one.
QString launchFailureCause(const QString& launcherText)
{
    int probe[2] = {-1, -1};
    if (::pipe2(probe, O_CLOEXEC) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(probe[0]);
    ::close(probe[1]);
    return launcherText;
}

// The descriptors every child is handed besides its own (see
// passOnInheritedDescriptors()).
QList<int>& passedOnDescriptors()
{
    static QList<int> descriptors;
    return descriptors;
}

// One past the highest descriptor this process may hold, asked before the
// fork: the child may not allocate.
int highestDescriptorBound()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 65536;
    return int(std::min<rlim_t>(limit.rlim_cur, rlim_t(1) << 20));
}

// Marks every descriptor from `first` on close-on-exec, in the forked child
// (async-signal-safe calls only): at once where the kernel can, else one at
// a time below `bound`.
void closeOnExecFrom(int first, int bound)
{
    if (::close_range(unsigned(first), ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int descriptor = first; descriptor < bound; ++descriptor) {
        const int flags = ::fcntl(descriptor, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}

// How the child ended, or why it never started.
struct ChildEnd
{
    bool launched = false;
    bool signaled = false;
    int status = 0; // exit status, or the signal number when signaled
    QString failure;
};

} // namespace

QList<int> Spawnery::setPassedOnDescriptors(QList<int> descriptors)
{
    return std::exchange(passedOnDescriptors(), std::move(descriptors));
}

QList<int> Spawnery::inheritedDescriptors()
{
    // The links of /proc/self/fd lead to files, folders and sockets alike.
    QList<int> inherited;
    const QStringList entries =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const int descriptor = entry.toInt(&isNumber);
        if (!isNumber || descriptor < 3)
            continue;
        const int flags = ::fcntl(descriptor, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            inherited.append(descriptor);
    }
    std::sort(inherited.begin(), inherited.end());
    return inherited;
}

namespace {

// Detached background run for start().
QCoro::Task<> runInBackground(QPointer<Spawnery> task)
{
    if (!task)
        co_return;
    try {
        co_await task->run(Spawnery::OutputFormattingOptions::all);
    } catch (const HVError& error) {
        HVLog([&] { return QStringLiteral("Caught an error executing the task: ") + error.errorDescription(); });
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Caught an error executing the task: ") + QString::fromUtf8(error.what()); });
    }
}

} // namespace

// MARK: Running

void Spawnery::start()
{
    if (m_state != State::idle || m_startRequested || m_runStarted) {
        HVLog([&] { return QStringLiteral("Trying to start a task for the second time: ") + description(); });
        return;
    }
    m_startRequested = true;
    QTimer::singleShot(0, this, [self = QPointer<Spawnery>(this)] { runInBackground(self); });
}

void Spawnery::endExecution()
{
    m_execution.reset();
    // The child's memory is free again, whether or not the slot is kept.
    if (m_queue)
        m_queue->releaseMemory(this);
    if (m_powerAssertion) {
        m_powerAssertion->stop();
        m_powerAssertion.reset();
    }
    setProgress(1);
}

void Spawnery::failCancelled()
{
    setState(State::cancelled);
    m_cancelled = false;
    setError(ExecutionError::userCancelled);
    if (m_queue)
        m_queue->unregisterTask(this);
    throw CancellationError();
}

void Spawnery::failRun(const HVError& error, ExecutionError kind, bool suppressLogging)
{
    endExecution();
    setError(kind);
    setState(State::finished);
    if (m_queue)
        m_queue->unregisterTask(this);
    if (!suppressLogging) {
        HVLog([&] {
            return description() + QStringLiteral(" [") + idText() + QStringLiteral("] caught an error ")
                   + error.errorDescription() + QStringLiteral(" while running, will rethrow.");
        });
    }
    throw RunError(kind, error.errorDescription());
}

QCoro::Task<> Spawnery::waitForOutputs()
{
    QPointer<Spawnery> self(this);
    for (int counter = 1; self; ++counter) {
        if ((m_collectedOutputsDone.rawValue & m_collectedOutputs.rawValue) == m_collectedOutputs.rawValue)
            co_return;
        if (counter >= 11) {
            HVLog([&] {
                return description() + QStringLiteral(" [") + idText()
                       + QStringLiteral("] Waited 10 times for the output to finish processing, bailing out.");
            });
            co_return;
        }
        HVLog([&] {
            return description() + QStringLiteral(" [") + idText()
                   + QStringLiteral("] Still waiting for outputs to finish processing. (%1/10)").arg(counter);
        });
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
}

QCoro::Task<Spawnery::TaskResult> Spawnery::run(OutputFormattingOptions formattingOptions)
{
    const QPointer<Spawnery> self(this);
    if (m_runStarted) {
        HVLog([&] { return QStringLiteral("Trying to start a task for the second time: ") + description(); });
        throw RunError(ExecutionError::failureToLaunch, QStringLiteral("The task has already run."));
    }
    m_runStarted = true;
    const bool suppressLogging = m_suppressLogging;
    const QString executablePath = m_executableURL.toLocalFile();
    if (!suppressLogging) {
        HVLog([&] {
            return QStringLiteral("Launching ") + description() + QStringLiteral(" [") + idText()
                   + QStringLiteral("] conversion with arguments: ") + executablePath + QLatin1Char(' ')
                   + quotedArguments(m_arguments);
        });
    }
    const OutputSet collectedOutputs = m_collectedOutputs;

    // A cancel that came after start() is honoured before anything waits or
    // launches.
    if (m_cancelled)
        failCancelled();
    if (const std::shared_ptr<Queue> queue = m_queue) {
        try {
            auto registering = queue->registerTask(this);
            co_await registering; // throws CancellationError
        } catch (const Queue::MemoryShortageError& shortage) {
            if (!self)
                throw CancellationError();
            failRun(shortage, ExecutionError::failureToLaunch, suppressLogging);
        }
        if (!self)
            throw CancellationError();
        // Cancelled after the slot was granted but before the launch.
        if (m_cancelled)
            failCancelled();
    }
    if (m_launchPreparation) {
        try {
            m_launchPreparation();
        } catch (const HVError& error) {
            if (!self)
                throw CancellationError();
            failRun(error, ExecutionError::failureToLaunch, suppressLogging);
        }
        if (!self)
            throw CancellationError();
    }

    // Check the program first, so that nothing is launched for a path that
    // cannot run and the error says why.
    const QFileInfo program(executablePath);
    if (executablePath.isEmpty() || !program.exists())
        failRun(HVError(QStringLiteral("The program %1 does not exist.").arg(executablePath)),
                ExecutionError::failureToLaunch, suppressLogging);
    if (program.isDir() || !program.isExecutable())
        failRun(HVError(QStringLiteral("The program %1 is not executable.").arg(executablePath)),
                ExecutionError::failureToLaunch, suppressLogging);

    auto process = std::make_unique<QProcess>();
    process->setProgram(executablePath);
    process->setArguments(m_arguments);
    if (m_environment) {
        QProcessEnvironment environment;
        for (auto entry = m_environment->cbegin(); entry != m_environment->cend(); ++entry)
            environment.insert(entry.key(), entry.value());
        process->setProcessEnvironment(environment);
    }
    if (m_currentWorkingDirectoryURL)
        process->setWorkingDirectory(m_currentWorkingDirectoryURL->toLocalFile());
    // Standard input is /dev/null unless bytes wait to be written to it or
    // it is kept open.
    std::optional<QByteArray> standardInput = std::exchange(m_standardInputData, std::nullopt);
    if (!standardInput && !m_keepsStandardInputOpen)
        process->setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so that pause, resume and cancel reach whatever
    // the child starts in turn. The child also ends with this process, even
    // when this process is killed and can stop nothing itself: the kernel
    // sends it SIGKILL then. A parent that ended before the request was made
    // is no longer its parent, and the child ends at once.
    // The program gets standard input, output and error and the handed
    // descriptors, at their numbers, and nothing else: a descriptor this
    // process was started with (left open by whatever started it) or opened
    // without close-on-exec is closed across the exec.
    const pid_t parent = ::getpid();
    const int descriptorBound = highestDescriptorBound();
    QList<int> handedDescriptors = m_handedDescriptors;
    for (const int descriptor : std::as_const(passedOnDescriptors())) {
        if (!handedDescriptors.contains(descriptor))
            handedDescriptors.append(descriptor);
    }
    process->setChildProcessModifier([parent, descriptorBound, handed = std::move(handedDescriptors)] {
        ::setpgid(0, 0);
        // The program gets the open-file limit this process was started
        // with, not the one it raised for itself.
        OpenFileLimit::restoreInChild();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        closeOnExecFrom(3, descriptorBound);
        for (const int descriptor : handed) {
            if (descriptor > 2 && ::fcntl(descriptor, F_SETFD, 0) != 0)
                ::_exit(127);
        }
    });

    auto channels = std::make_shared<RunChannels>();
    channels->suppressLogging = suppressLogging;
    const OutputSet processedOutputs = collectedOutputs | m_additionallyProcessedOutputs;
    for (const Output output : {Output::standard, Output::error}) {
        channels->channels[int(output)].ignore = !processedOutputs.contains(output);
        channels->channels[int(output)].collect = collectedOutputs.contains(output);
    }

    QProcess* const child = process.get();
    const auto read = [this, child, channels](Output output, bool atEnd) {
        RunChannels::Channel& channel = channels->channels[int(output)];
        if (channel.done)
            return;
        const QByteArray bytes =
            output == Output::standard ? child->readAllStandardOutput() : child->readAllStandardError();
        if (channel.ignore) {
            // Drained and dropped, so the child never blocks on a full pipe.
        } else {
            channel.pending += bytes;
            for (const QByteArray& line : RunChannels::takeLines(channel, atEnd))
                handleLine(output, line, channels->suppressLogging, channel.collect);
        }
        if (atEnd) {
            channel.done = true;
            noticeOutputDoneProcessing(output);
        }
    };
    connect(child, &QProcess::readyReadStandardOutput, this, [read] { read(Output::standard, false); });
    connect(child, &QProcess::readyReadStandardError, this, [read] { read(Output::error, false); });

    HV::Completion<bool> started;
    HV::Completion<ChildEnd> ended;
    connect(child, &QProcess::started, child, [started]() mutable { started.complete(true); });
    connect(child, &QProcess::errorOccurred, child, [child, started, ended](QProcess::ProcessError error) mutable {
        if (error != QProcess::FailedToStart)
            return;
        started.complete(false);
        ended.complete({false, false, 0, launchFailureCause(child->errorString())});
    });
    connect(child, &QProcess::finished, this,
            [this, read, ended](int exitCode, QProcess::ExitStatus exitStatus) mutable {
                // The rest of both outputs, then the last partial lines.
                read(Output::standard, true);
                read(Output::error, true);
                // For a child ended by a signal QProcess keeps the signal
                // number as its exit code.
                ended.complete({true, exitStatus == QProcess::CrashExit, exitCode, {}});
                Q_UNUSED(this);
            });

    // A task destroyed while its child runs (or launches) stops the child's
    // whole group and ends this wait: the caller hears of a cancellation.
    // Nothing of the task is touched after that.
    m_abandonRun = [child, started, ended]() mutable {
        if (const qint64 pid = child->processId(); pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        started.complete(false);
        ended.complete({true, true, SIGKILL, {}});
    };
    const auto stopAbandoned = [child] {
        if (const qint64 pid = child->processId(); pid > 0) {
            ::kill(-pid_t(pid), SIGKILL);
            ::kill(pid_t(pid), SIGKILL);
        }
    };

    const QDateTime launchTime = QDateTime::currentDateTimeUtc();
    process->start(standardInput || m_keepsStandardInputOpen ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    const bool launched = co_await started;
    if (!self) {
        stopAbandoned();
        throw CancellationError();
    }
    if (!launched) {
        const ChildEnd failure = co_await ended;
        if (!self)
            throw CancellationError();
        m_abandonRun = nullptr;
        // Said to the user as the task's error, unless the task has one.
        const QString text = QStringLiteral("The program %1 could not be started: %2.")
                                 .arg(QFileInfo(executablePath).fileName(), failure.failure);
        if (!m_customError)
            setCustomError(CustomError(text));
        failRun(HVError(text), ExecutionError::failureToLaunch, suppressLogging);
    }

    if (standardInput) {
        // A child that ends without reading it leaves the rest unwritten.
        child->write(*standardInput);
        if (!m_keepsStandardInputOpen)
            child->closeWriteChannel();
        standardInput->fill('\0');
        standardInput.reset();
    }

    m_launchDate = QDateTime::currentDateTimeUtc();
    Q_EMIT launchDateChanged();
    // A child that has already ended has no identifier left (QProcess says
    // 0, and a signal to group 0 would reach this process's own group).
    if (const qint64 pid = child->processId(); pid > 0)
        m_execution = pid;
    m_process = child;
    if (m_keepsComputerAwake)
        m_powerAssertion = PowerAssertion::create(identification(), PowerAssertion::AssertionType::systemSleep, 0);
    if (m_cancelled) {
        // Cancelled while the child was being launched: it stops at once,
        // and the run ends cancelled. A child that has already ended left
        // no identifier, and nothing is sent: a group of 0 or below would
        // be this process's own, or another's.
        if (m_execution && *m_execution > 0) {
            ::kill(-pid_t(*m_execution), SIGTERM);
            ::kill(-pid_t(*m_execution), SIGKILL);
        }
    } else {
        setState(State::running);
        startTimeLimit();
    }

    const ChildEnd end = co_await ended;
    if (!self) {
        stopAbandoned();
        throw CancellationError();
    }
    m_abandonRun = nullptr;
    m_process = nullptr;
    m_timeLimitClock.reset();
    process.reset();

    // End-of-run bookkeeping.
    endExecution();
    const bool cancelled = m_cancelled;
    if (end.signaled) {
        HVLog([&] {
            return QStringLiteral("Process signaled when running ") + description() + QStringLiteral(": ")
                   + QString::number(end.status) + QStringLiteral(" (") + signalName(end.status) + QLatin1Char(')');
        });
    }
    if (cancelled)
        failCancelled();
    if (m_passedTimeLimit) {
        setCustomError(CustomError(timeLimitText()));
        failRun(HVError(timeLimitText()), ExecutionError::generic, suppressLogging);
    }
    if (end.signaled) {
        m_terminatingSignal = end.status;
        failRun(HVError(QStringLiteral("The program %1 ended unexpectedly (%2).")
                            .arg(QFileInfo(executablePath).fileName(), signalName(end.status))),
                ExecutionError::crashed, suppressLogging);
    }
    // Every line has been handled by now: the child's end is read after
    // the rest of its outputs.
    if (end.status != 0 || m_failedInOutput)
        setError(ExecutionError::generic);
    // A run that ended well may keep its slot for its owner's work on it;
    // kept before the end is told, so that a listener that hands it on (or
    // asks whether the task holds it) in its reaction to it finds it kept.
    const bool keepsSlot = m_queue && !m_error && m_keepsQueueSlotAfterSuccess;
    m_keptQueueSlot = keepsSlot;
    setState(State::finished);
    if (m_queue && !keepsSlot)
        m_queue->unregisterTask(this);

    co_await waitForOutputs();
    if (!self)
        throw CancellationError();
    if (!suppressLogging) {
        HVLog([&] {
            return description() + QStringLiteral(" [") + idText() + QStringLiteral("] exited with code ")
                   + QString::number(end.status) + QStringLiteral(" after ")
                   + secondsText(double(launchTime.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0);
        });
    }
    co_return TaskResult{end.status, collectedOutput(collectedOutputs, formattingOptions)};
}
