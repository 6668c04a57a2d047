#include "Spawnery/Spawnery.h"

#include "Spawnery/Spawnery+Queue.h"

#include "HVCore/Concurrency/Completion.h"
#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <QCoroTimer>

#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstring>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Seconds between 1 January 1970 and 1 January 2001, both UTC.
constexpr double referenceDateOffset = 978307200.0;

double secondsSinceReferenceDate(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

double secondsSince(const QDateTime& date)
{
    return double(date.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}

template<typename Enum>
QString caseName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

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

// Removes line-break characters at the end of a line.
QString trimmingTrailingLineBreaks(QString line)
{
    qsizetype end = line.size();
    while (end > 0) {
        const char16_t character = line.at(end - 1).unicode();
        if ((character >= 0x0A && character <= 0x0D) || character == 0x85 || character == 0x2028
            || character == 0x2029)
            --end;
        else
            break;
    }
    line.truncate(end);
    return line;
}

// How the child ended, or why it never started.
struct ChildEnd
{
    bool launched = false;
    bool signaled = false;
    int status = 0; // exit status, or the signal number when signaled
    QString failure;
};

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

// The line buffers of one run: bytes are cut at "\n", "\r\n" and "\r"
// before they are decoded, so a character split between reads stays whole.
struct Spawnery::RunChannels
{
    struct Channel
    {
        QByteArray pending;
        bool ignore = false;  // drained, not read as lines
        bool collect = false; // its lines are collected
        bool done = false;
    };
    Channel channels[2];
    bool suppressLogging = false;

    // Cuts complete lines off the pending bytes. A "\r" at the very end is
    // kept back until the next bytes tell whether a "\n" follows it.
    static QList<QByteArray> takeLines(Channel& channel, bool atEnd)
    {
        QList<QByteArray> lines;
        QByteArray& bytes = channel.pending;
        qsizetype start = 0;
        for (qsizetype index = 0; index < bytes.size(); ++index) {
            const char byte = bytes.at(index);
            if (byte == '\n') {
                lines.append(bytes.mid(start, index - start));
                start = index + 1;
            } else if (byte == '\r') {
                if (index + 1 == bytes.size() && !atEnd)
                    break;
                lines.append(bytes.mid(start, index - start));
                if (index + 1 < bytes.size() && bytes.at(index + 1) == '\n')
                    ++index;
                start = index + 1;
            }
        }
        bytes.remove(0, start);
        if (atEnd && !bytes.isEmpty()) {
            lines.append(bytes);
            bytes.clear();
        }
        return lines;
    }
};

Spawnery::CancellationError::CancellationError() : HVError(QStringLiteral("The task was cancelled.")) {}

std::optional<Spawnery::Output> Spawnery::output(int rawValue)
{
    if (rawValue == 0)
        return Output::standard;
    if (rawValue == 1)
        return Output::error;
    return std::nullopt;
}

Spawnery::Spawnery(QUrl executableURL, QStringList arguments, OutputSet collectedOutputs,
                   std::optional<int> preferredBufferSize, QObject* parent)
    : QObject(parent), m_arguments(std::move(arguments)), m_collectedOutputs(collectedOutputs),
      m_executableURL(std::move(executableURL)), m_id(QUuid::createUuid()),
      m_preferredBufferSize(preferredBufferSize), m_queue(Queue::shared())
{
}

Spawnery::Spawnery(const QString& executable, BinaryLocation location, const QString& applicationFolder,
                   QStringList arguments, OutputSet collectedOutputs, std::optional<int> preferredBufferSize,
                   QObject* parent)
    : Spawnery(QUrl::fromLocalFile(toolPath(executable, location, applicationFolder)), std::move(arguments),
               collectedOutputs, preferredBufferSize, parent)
{
}

Spawnery::~Spawnery()
{
    if (m_queue)
        m_queue->unregisterTask(this);
}

QString Spawnery::folder(BinaryLocation location, const QString& applicationFolder)
{
    if (location == BinaryLocation::systemPath)
        return QString();
    if (applicationFolder.isEmpty())
        HVFatalError(QStringLiteral("The application has no executable folder."));
    switch (location) {
    case BinaryLocation::executableFolder:
        return QDir::cleanPath(applicationFolder);
    case BinaryLocation::libexecFolder:
        return QDir::cleanPath(applicationFolder + QStringLiteral("/../libexec"));
    case BinaryLocation::systemPath:
        return QString();
    }
    return applicationFolder;
}

QString Spawnery::toolPath(const QString& executable, BinaryLocation location, const QString& applicationFolder)
{
    if (location == BinaryLocation::systemPath) {
        // A program that is not installed keeps its bare name, so that its
        // run fails to launch rather than starting something else.
        const QString found = QStandardPaths::findExecutable(executable);
        return found.isEmpty() ? executable : found;
    }
    if (applicationFolder.isEmpty())
        HVFatalError(QStringLiteral("The application has no executable folder."));
    switch (location) {
    case BinaryLocation::executableFolder:
        break;
    case BinaryLocation::libexecFolder:
        return HVBundle::auxiliaryExecutablePath(executable, applicationFolder);
    case BinaryLocation::systemPath:
        break;
    }
    return QDir(folder(location, applicationFolder)).filePath(executable);
}

QString Spawnery::idText() const
{
    return m_id.toString(QUuid::WithoutBraces).toUpper();
}

QString Spawnery::description() const
{
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfClassInfo("Module");
    const QString module = index >= 0 ? QString::fromLatin1(meta->classInfo(index).value()) : QString();
    const QString className = QString::fromLatin1(meta->className());
    return module.isEmpty() ? className : module + QLatin1Char('.') + className;
}

QString Spawnery::identification() const
{
    return QString::fromLatin1(metaObject()->className()) + QLatin1Char('_') + idText();
}

void Spawnery::setEnvironment(std::optional<QMap<QString, QString>> environment)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change environment after the task already started."));
    if (environment == m_environment)
        return;
    m_environment = std::move(environment);
    Q_EMIT environmentChanged();
}

void Spawnery::setCurrentWorkingDirectoryURL(std::optional<QUrl> url)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change environment after the task already started."));
    if (url == m_currentWorkingDirectoryURL)
        return;
    m_currentWorkingDirectoryURL = std::move(url);
    Q_EMIT currentWorkingDirectoryURLChanged();
}

void Spawnery::setStandardInputData(std::optional<QByteArray> data)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change the standard input after the task already started."));
    m_standardInputData = std::move(data);
}

void Spawnery::setAdditionallyProcessedOutputs(OutputSet outputs)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change the processed outputs after the task already started."));
    m_additionallyProcessedOutputs = outputs;
}

void Spawnery::setName(std::optional<QString> name)
{
    if (name == m_name)
        return;
    m_name = std::move(name);
    Q_EMIT nameChanged();
}

void Spawnery::setQueue(std::shared_ptr<Queue> queue)
{
    if (queue == m_queue)
        return;
    m_queue = std::move(queue);
    Q_EMIT queueChanged();
}

void Spawnery::setSuppressLogging(bool suppressLogging)
{
    if (suppressLogging == m_suppressLogging)
        return;
    m_suppressLogging = suppressLogging;
    Q_EMIT suppressLoggingChanged();
}

void Spawnery::setKeepsStandardInputOpen(bool keepsOpen)
{
    HVAssert([&] { return m_state == State::idle; }, QStringLiteral("Cannot change environment after the task already started."));
    m_keepsStandardInputOpen = keepsOpen;
}

bool Spawnery::writeToStandardInput(const QByteArray& bytes)
{
    if (!m_process || !m_keepsStandardInputOpen || m_standardInputClosed)
        return false;
    return m_process->write(bytes) == bytes.size();
}

void Spawnery::closeStandardInput()
{
    if (!m_process || !m_keepsStandardInputOpen || m_standardInputClosed)
        return;
    m_standardInputClosed = true;
    m_process->closeWriteChannel();
}

void Spawnery::setCustomError(std::optional<CustomError> customError)
{
    m_customError = std::move(customError);
    Q_EMIT customErrorChanged();
}

void Spawnery::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void Spawnery::setError(std::optional<ExecutionError> error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void Spawnery::clearCollectedOutput()
{
    m_collectedLines.clear();
    Q_EMIT collectedLinesChanged();
}

// MARK: Progress and estimate

void Spawnery::setProgress(double progress)
{
    const bool changed = progress != m_progress;
    m_progress = progress;
    HVAssert([&] { return std::isfinite(m_progress); }, QStringLiteral("undefined"));
    if (m_name && !m_suppressLogging) {
        HVLog([&] {
            const double sinceLaunch = m_launchDate ? secondsSince(*m_launchDate) : 0;
            return QLatin1Char('[') + identification() + QStringLiteral(" 0@") + QString::number(sinceLaunch, 'f', 2)
                   + QStringLiteral("] [") + *m_name + QStringLiteral("] - Setting progress to ")
                   + QString::number(qint64(m_progress * 100)) + QLatin1Char('%');
        });
    }
    if (changed)
        Q_EMIT progressChanged(m_progress);
}

double Spawnery::pureRunningTime() const
{
    if (!m_launchDate)
        return 0;
    return secondsSince(*m_launchDate) - m_pauseTime;
}

std::optional<double> Spawnery::estimatedTimeRemaining() const
{
    if (!m_launchDate)
        return std::nullopt;
    if (!(m_progress > 0))
        return std::nullopt;
    const double estimatedTotal = pureRunningTime() / m_progress;
    return estimatedTotal - pureRunningTime();
}

QString Spawnery::estimatedTimeRemainingString() const
{
    if (const auto remaining = estimatedTimeRemaining())
        return TimeUtilities::timeString(*remaining, true, false, 100);
    if (!m_launchDate)
        return Localized(QStringLiteral("Waiting to start."));
    return Localized(QStringLiteral("Estimating..."));
}

// MARK: Collected output

QString Spawnery::linePrefix(Output output, double timestamp, double startTime, OutputFormattingOptions options) const
{
    QString inside;
    if (options.contains(OutputFormattingOptions::includeIdentification))
        inside += identification();
    if (options.contains(OutputFormattingOptions::includeOutputName)) {
        if (!inside.isEmpty())
            inside += QLatin1Char(' ');
        inside += QString::number(int(output));
    }
    if (options.contains(OutputFormattingOptions::includeTimestamp)) {
        if (!inside.isEmpty())
            inside += QLatin1Char('@');
        inside += QString::number(timestamp - startTime, 'f', 2);
    }
    return QLatin1Char('[') + inside + QStringLiteral("] ");
}

QString Spawnery::collectedOutput(OutputSet outputs, OutputFormattingOptions options) const
{
    if (m_collectedLines.isEmpty())
        return {};
    const double startTime =
        m_launchDate ? secondsSinceReferenceDate(*m_launchDate) : m_collectedLines.constFirst().timestamp;
    QStringList lines;
    for (const CollectedLine& collected : m_collectedLines) {
        if (!outputs.contains(collected.output))
            continue;
        if (options.rawValue == 0)
            lines.append(collected.line);
        else
            lines.append(linePrefix(collected.output, collected.timestamp, startTime, options) + collected.line);
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<> Spawnery::processLine(QString, Output)
{
    co_return;
}

void Spawnery::handleLine(Output output, const QByteArray& bytes, bool suppressLogging, bool collect)
{
    const QString line = trimmingTrailingLineBreaks(QString::fromUtf8(bytes));
    if (!suppressLogging)
        HVLog([&] { return QLatin1Char('[') + idText() + QStringLiteral("] | ") + line; });
    if (collect) {
        m_collectedLines.append({output, line, secondsSinceReferenceDate(QDateTime::currentDateTimeUtc())});
        Q_EMIT collectedLinesChanged();
    }
    // Runs on the main thread up to its first suspension; the reader goes on
    // without waiting for the rest.
    processLine(line, output);
}

void Spawnery::noticeOutputDoneProcessing(Output output)
{
    HVLog([&] { return QLatin1Char('[') + idText() + QStringLiteral("] - done processing: ") + caseName(output); });
    m_collectedOutputsDone =
        m_collectedOutputsDone | (output == Output::standard ? OutputSet::standard : OutputSet::error);
}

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
        auto registering = queue->registerTask(this);
        co_await registering; // throws CancellationError
        if (!self)
            throw CancellationError();
        // Cancelled after the slot was granted but before the launch.
        if (m_cancelled)
            failCancelled();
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
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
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
        ended.complete({false, false, 0, child->errorString()});
    });
    connect(child, &QProcess::finished, this,
            [this, child, read, ended](int exitCode, QProcess::ExitStatus exitStatus) mutable {
                // The rest of both outputs, then the last partial lines.
                read(Output::standard, true);
                read(Output::error, true);
                // For a child ended by a signal QProcess keeps the signal
                // number as its exit code.
                ended.complete({true, exitStatus == QProcess::CrashExit, exitCode, {}});
                Q_UNUSED(this);
            });

    const QDateTime launchTime = QDateTime::currentDateTimeUtc();
    process->start(standardInput || m_keepsStandardInputOpen ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    const bool launched = co_await started;
    if (!self)
        co_return TaskResult{};
    if (!launched) {
        const ChildEnd failure = co_await ended;
        if (!self)
            co_return TaskResult{};
        failRun(HVError(failure.failure), ExecutionError::failureToLaunch, suppressLogging);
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
    m_execution = child->processId();
    m_process = child;
    m_powerAssertion = PowerAssertion::create(identification(), PowerAssertion::AssertionType::systemSleep, 0);
    if (m_cancelled) {
        // Cancelled while the child was being launched: it stops at once,
        // and the run ends cancelled.
        ::kill(-pid_t(*m_execution), SIGTERM);
        ::kill(-pid_t(*m_execution), SIGKILL);
    } else {
        setState(State::running);
    }

    const ChildEnd end = co_await ended;
    if (!self)
        co_return TaskResult{};
    m_process = nullptr;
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
    if (end.signaled) {
        failRun(HVError(QStringLiteral("The program %1 ended unexpectedly (%2).")
                            .arg(QFileInfo(executablePath).fileName(), signalName(end.status))),
                ExecutionError::crashed, suppressLogging);
    }
    if (end.status != 0)
        setError(ExecutionError::generic);
    setState(State::finished);
    if (m_queue)
        m_queue->unregisterTask(this);

    co_await waitForOutputs();
    if (!self)
        co_return TaskResult{};
    if (!suppressLogging) {
        HVLog([&] {
            return description() + QStringLiteral(" [") + idText() + QStringLiteral("] exited with code ")
                   + QString::number(end.status) + QStringLiteral(" after ")
                   + secondsText(double(launchTime.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0);
        });
    }
    co_return TaskResult{end.status, collectedOutput(collectedOutputs, formattingOptions)};
}

// MARK: Pause, resume and cancel

bool Spawnery::pause()
{
    if (m_state != State::running || !m_execution) {
        HVLog([&] {
            return QStringLiteral("Attempt to pause ") + description() + QStringLiteral(" while not running (current state: ")
                   + caseName(m_state) + QStringLiteral(").");
        });
        return false;
    }
    if (::kill(-pid_t(*m_execution), SIGSTOP) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        HVLog([&] { return QStringLiteral("Failed to pause ") + description() + QStringLiteral(": ") + reason; });
        return false;
    }
    setState(State::paused);
    m_pauseDate = QDateTime::currentDateTimeUtc();
    Q_EMIT pauseDateChanged();
    return true;
}

bool Spawnery::resume()
{
    if (m_state != State::paused || !m_execution) {
        HVLog([&] {
            return QStringLiteral("Attempt to resume ") + description() + QStringLiteral(" while not paused (current state: ")
                   + caseName(m_state) + QStringLiteral(").");
        });
        return false;
    }
    if (::kill(-pid_t(*m_execution), SIGCONT) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        HVLog([&] { return QStringLiteral("Failed to resume ") + description() + QStringLiteral(": ") + reason; });
        return false;
    }
    setState(State::running);
    if (m_pauseDate) {
        m_pauseTime += secondsSince(*m_pauseDate);
        m_pauseDate.reset();
        Q_EMIT pauseDateChanged();
        Q_EMIT pauseTimeChanged();
    }
    return true;
}

void Spawnery::cancel()
{
    const auto refuse = [&] {
        HVLog([&] {
            return QStringLiteral("Attempt to cancel ") + description()
                   + QStringLiteral(" while in invalid state (current state: ") + caseName(m_state) + QStringLiteral(").");
        });
    };
    switch (m_state) {
    case State::idle:
        // Started but not yet registered or launched: the run sees the mark
        // and ends cancelled without launching.
        if (!m_startRequested && !m_runStarted) {
            refuse();
            return;
        }
        m_cancelled = true;
        setState(State::cancelled);
        return;
    case State::cancelled:
    case State::finished:
        refuse();
        return;
    case State::queued:
        m_cancelled = true;
        setState(State::cancelled);
        QMetaObject::invokeMethod(this, [this] {
            if (m_queue)
                m_queue->unregisterTask(this);
        }, Qt::QueuedConnection);
        return;
    case State::running:
    case State::paused: {
        if (!m_execution) {
            HVLog("_execution is nil, while running or paused.");
            return;
        }
        const pid_t group = -pid_t(*m_execution);
        const bool paused = m_state == State::paused;
        if ((paused && ::kill(group, SIGCONT) != 0) || ::kill(group, SIGTERM) != 0 || ::kill(group, SIGKILL) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            HVLog([&] { return QStringLiteral("Failed to cancel ") + description() + QStringLiteral(": ") + reason; });
            return;
        }
        m_cancelled = true;
        setState(State::cancelled);
        return;
    }
    }
}
