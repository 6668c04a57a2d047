/*
 * Keeps one child process open and feeds it commands through its standard input, so that a command
 * need not wait for a program start. launch() starts watch(), which awaits the child's whole run,
 * and then sends a first question; perform() sends the later commands by the same road. send()
 * fills m_command, writes its text and waits on its completion, while processLine() gathers the
 * answer. An answer, a timeout, an unreadable answer and the child's end all finish the command
 * through settle(). There is one m_command, so a caller checks ready() before each perform().
 * Workers also register in a process-wide set that is stopped with the application object.
 */
#include "TalvoKit/Metadata/ExifToolWorker.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/ProcessStatus.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <limits>
#include <set>

namespace {

// The workers whose children may still run: stopped when the application
// object goes, so that no ExifTool outlives the program that started it.
// Never destroyed: workers of objects that live to the program's end leave
// it during the static clean-up.
std::set<ExifToolWorker*>& liveWorkers()
{
    static auto* const workers = new std::set<ExifToolWorker*>;
    return *workers;
}

// Still running: neither gone nor a zombie waiting to be collected.
bool processRuns(qint64 pid)
{
    const auto status = ProcessStatus::of(pid);
    return status && status->isRunning();
}

// Stops the process group the child leads, while the child still runs (an
// ended child's number may already belong to another process).
void stopGroupOf(qint64 pid)
{
    const auto status = ProcessStatus::of(pid);
    // The negative number signals the whole group, so it is used only when the child leads a group
    // of its own; otherwise just nothing is sent.
    if (status && status->isRunning() && status->group == pid)
        ::kill(-pid_t(pid), SIGKILL);
}

void stopLiveWorkers()
{
    for (ExifToolWorker* worker : liveWorkers()) {
        if (const auto pid = worker->processIdentifier())
            stopGroupOf(*pid);
    }
}

Spawnery::RunError workerError(const char* text, const QVariantList& arguments = {})
{
    return Spawnery::RunError(Spawnery::ExecutionError::generic,
                              Localized(QString::fromUtf8(text), arguments, HV::Bundle::talvoKit()));
}

QString quoted(const QStringList& arguments)
{
    QStringList quotedArguments;
    for (const QString& argument : arguments)
        quotedArguments.append(u'\'' + argument + u'\'');
    return quotedArguments.join(u' ');
}

} // namespace

ExifToolWorker::ExifToolWorker(ExifToolProgram program, const QString& workingFolder, QObject* parent)
    : Spawnery(program.url,
               {QStringLiteral("-stay_open"), QStringLiteral("True"), QStringLiteral("-@"), QStringLiteral("-")},
               Spawnery::OutputSet::all, std::nullopt, parent),
      m_program(std::move(program)),
      // Numbers from a random start, so that no text of a file's metadata
      // can pass for the end of an answer.
      m_nextNumber(1000000 + QRandomGenerator::global()->bounded(1000000000))
{
    // A worker holds no slot of the runner's queues: its owner bounds how
    // many run.
    setQueue(nullptr);
    // Commands are written long after the start; a closed input would end the argument file
    // ExifTool reads and with it the child.
    setKeepsStandardInputOpen(true);
    setCurrentWorkingDirectoryURL(QUrl::fromLocalFile(workingFolder));
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        // Set before the command fails, so that a caller woken by the error can already ask
        // didNotAnswer().
        m_didNotAnswer = true;
        failAndStop(std::make_exception_ptr(unansweredError(std::chrono::milliseconds(m_timeout.interval()))));
    });
    connect(this, &Spawnery::stateChanged, this, [this](State state) {
        if (state == State::running)
            m_launched.complete(true);
    });
    // A function-local static, so the routine is registered once however many workers are made.
    static const bool stopsAtExit = [] {
        qAddPostRoutine(stopLiveWorkers);
        return true;
    }();
    Q_UNUSED(stopsAtExit);
    liveWorkers().insert(this);
}

ExifToolWorker::~ExifToolWorker()
{
    liveWorkers().erase(this);
    if (const auto pid = processIdentifier())
        stopGroupOf(*pid);
}

bool ExifToolWorker::travelsOnOneLine(const QString& argument)
{
    if (argument.isEmpty() || argument.contains(u'\n') || argument.contains(u'\r'))
        return false;
    // The argument-file reader drops white space at the start, skips lines
    // beginning with "#", and takes the white space around the "=" of an
    // option away.
    static const QString leadingSpace = QStringLiteral(" \t\v\f");
    if (argument.startsWith(u'#') || leadingSpace.contains(argument.front()))
        return false;
    // "-Title =x" and "-Title= x" match and are refused, as their white space would be lost;
    // "-Title=x" and "-Title=a b" pass.
    static const QRegularExpression tidiedOption(QStringLiteral("^-[-:A-Za-z0-9_]+#?(\\s+[-+<]?=|[-+<]?= )"));
    if (tidiedOption.match(argument).hasMatch())
        return false;
    // The whole argument must match, in either case and with a hyphen or a minus sign:
    // "-execute12" is refused, while "-configure" and a lone "@" pass.
    static const QRegularExpression commandOption(QStringLiteral("^(-|\u2212)(execute\\d*|stay_open|@|common_args|config)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    return !commandOption.match(argument).hasMatch();
}

// For "-ver" and number 7 the lines are "-ver", "-echo3", "{status7 ${status}}", "-echo4",
// "{ready7}", "-execute7"; ExifTool puts the exit status in place of "${status}". Arguments are
// not checked here: one with a line break would arrive as two, so callers ask travelsOnOneLine()
// first.
QByteArray ExifToolWorker::commandText(const QStringList& arguments, quint64 number)
{
    QByteArray text;
    for (const QString& argument : arguments)
        text += QFile::encodeName(argument) + '\n';
    const QByteArray tag = QByteArray::number(number);
    text += "-echo3\n{status" + tag + " ${status}}\n-echo4\n{ready" + tag + "}\n-execute" + tag + '\n';
    return text;
}

Spawnery::RunError ExifToolWorker::unansweredError(std::chrono::milliseconds timeout)
{
    // Adding 999 before the division rounds up: 1500 ms gives 2 s, and 2000 ms stays 2 s.
    return workerError("ExifTool did not answer within %d s.", {qint64((timeout.count() + 999) / 1000)});
}

bool ExifToolWorker::ready() const
{
    if (!m_launched.isCompleted() || m_hasEnded || m_stopping || m_command || state() != State::running)
        return false;
    // Asks the system as well, since a child can be gone before watch() has noted its end.
    const auto pid = processIdentifier();
    return pid && processRuns(*pid);
}

void ExifToolWorker::finish()
{
    // From here ready() is false, so no new command follows the closing lines; a command already
    // under way is left to finish.
    m_stopping = true;
    writeToStandardInput("-stay_open\nFalse\n");
    closeStandardInput();
}

void ExifToolWorker::stop()
{
    m_stopping = true;
    // Also while the child is being launched: it then stops as soon as it runs.
    const State current = state();
    // Without m_watch the child was never launched and there is nothing to cancel. A cancelled run
    // ends in watch(), which settles a waiting command.
    if (m_watch && !m_hasEnded && (current == State::idle || current == State::running || current == State::paused))
        cancel();
}

QCoro::Task<> ExifToolWorker::watch()
{
    // The worker may be deleted while the run is awaited, so no member is touched after the wait
    // until this pointer has been checked.
    const QPointer<ExifToolWorker> self(this);
    Outcome end;
    try {
        auto running = run(OutputFormattingOptions{});
        const TaskResult result = co_await running;
        if (!self)
            co_return;
        end.kind = Outcome::Kind::exited;
        end.status = result.terminationStatus;
    } catch (...) {
        if (!self)
            co_return;
        end.kind = Outcome::Kind::failed;
        end.error = std::current_exception();
    }
    m_hasEnded = true;
    m_timeout.stop();
    m_launched.complete(false);
    m_end = end;
    if (m_command) {
        // Taken before settle(), which drops the command and the lines gathered for it.
        end.output = commandOutput();
        settle(end);
    }
    Q_EMIT ended();
}

QCoro::Task<bool> ExifToolWorker::launch(std::chrono::milliseconds timeout)
{
    const QPointer<ExifToolWorker> self(this);
    // The worker owns the watching task, which goes on after launch() returns and notes the
    // child's end whenever it comes.
    m_watch.emplace(watch());
    const bool launched = co_await m_launched;
    if (!self)
        throw CancellationError();
    if (!launched) {
        if (m_end && m_end->kind == Outcome::Kind::failed)
            std::rethrow_exception(m_end->error);
        co_return false;
    }
    auto asking = send({QStringLiteral("-ver")}, timeout);
    const Outcome answer = co_await asking;
    if (!self)
        throw CancellationError();
    switch (answer.kind) {
    case Outcome::Kind::answered:
        if (answer.status == 0)
            co_return true;
        stop();
        throw workerError("ExifTool gave an answer that could not be read.");
    case Outcome::Kind::exited:
        HVLog([&] {
            return QStringLiteral("ExifTool at %1 ended with status %2 before it answered: it does not stay open.")
                .arg(m_program.url.toLocalFile())
                .arg(answer.status);
        });
        // Any exit status counts here, also one that perform() would hand out as a result: no
        // command of a caller has run yet, so it can still be run another way.
        co_return false;
    case Outcome::Kind::failed:
        break;
    }
    std::rethrow_exception(answer.error);
}

QCoro::Task<Spawnery::TaskResult> ExifToolWorker::perform(QStringList arguments, std::chrono::milliseconds timeout)
{
    auto sending = send(std::move(arguments), timeout);
    const Outcome outcome = co_await sending;
    switch (outcome.kind) {
    case Outcome::Kind::answered:
        co_return TaskResult{outcome.status, outcome.output};
    case Outcome::Kind::exited:
        if (outcome.status != 0)
            co_return TaskResult{outcome.status, outcome.output};
        // Status 0 without the end marks must not pass for success, as the command may be only
        // partly done.
        throw workerError("ExifTool stopped before it finished with the file.");
    case Outcome::Kind::failed:
        break;
    }
    std::rethrow_exception(outcome.error);
}

QCoro::Task<ExifToolWorker::Outcome> ExifToolWorker::send(QStringList arguments, std::chrono::milliseconds timeout)
{
    // Made here and moved in: clang judges the command's default constructor
    // where the optional member is declared, inside the worker's still
    // incomplete class, and keeps that answer.
    Command& command = m_command.emplace(Command{});
    command.number = m_nextNumber++;
    // A copy that shares its state with the command's own: settle() resets m_command, perhaps
    // before the wait below begins, and the reference above is then invalid.
    HV::Completion<Outcome> outcome = command.outcome;
    clearCollectedOutput();
    if (!suppressLogging()) {
        HVLog([&] {
            return QStringLiteral("ExifTool worker [") + idText() + QStringLiteral("] runs command ")
                   + QString::number(command.number) + QStringLiteral(": ") + quoted(arguments);
        });
    }
    // watch() is already through and will settle nothing more, so the command gets the recorded
    // end at once instead of waiting for its timeout.
    if (m_hasEnded) {
        Outcome end = m_end.value_or(Outcome{});
        end.output = commandOutput();
        settle(end);
    } else {
        // A child that is ending already takes no more input; its end
        // settles the command.
        writeToStandardInput(commandText(arguments, command.number));
        // A timer started for a settled command would later stop an idle worker. QTimer takes an
        // int of milliseconds, hence the cap.
        if (!outcome.isCompleted())
            m_timeout.start(int(std::min<qint64>(timeout.count(), std::numeric_limits<int>::max())));
    }
    const Outcome result = co_await outcome;
    co_return result;
}

QString ExifToolWorker::commandOutput() const
{
    if (!m_command)
        return {};
    QStringList lines;
    for (const auto& [output, line] : m_command->lines) {
        if (m_program.collectedOutputs.contains(output))
            lines.append(line);
    }
    return lines.join(u'\n');
}

// Does nothing without a command, so the child's end may follow a failure that has already settled
// it. The command is reset before the completion fires, so that whoever wakes finds the worker
// free for the next one.
void ExifToolWorker::settle(Outcome outcome)
{
    if (!m_command)
        return;
    m_timeout.stop();
    HV::Completion<Outcome> completion = m_command->outcome;
    if (!suppressLogging()) {
        HVLog([&] {
            const QString how = outcome.kind == Outcome::Kind::answered
                                    ? QStringLiteral("answered with status %1").arg(outcome.status)
                                    : QStringLiteral("ended without answering");
            return QStringLiteral("ExifTool worker [") + idText() + QStringLiteral("] ") + how
                   + QStringLiteral(" command ") + QString::number(m_command->number);
        });
    }
    m_command.reset();
    clearCollectedOutput();
    completion.complete(std::move(outcome));
}

void ExifToolWorker::failAndStop(std::exception_ptr error)
{
    Outcome failure;
    failure.kind = Outcome::Kind::failed;
    failure.error = std::move(error);
    // Settled before the child is stopped, so that the waiting command gets this error and not the
    // cancellation that stopping brings.
    settle(std::move(failure));
    stop();
}

// Sorts each line by the running command's number. For number 1000007, "{status1000007 0}" and
// "{ready1000007}" steer the state and stay out of the output; other lines are kept with the
// output they came from, for commandOutput() to filter.
QCoro::Task<> ExifToolWorker::processLine(QString line, Output output)
{
    if (!m_command) {
        if (!line.isEmpty())
            HVLog([&] { return QStringLiteral("ExifTool worker [") + idText() + QStringLiteral("] said between commands: ") + line; });
        co_return;
    }
    Command& command = *m_command;
    const QString number = QString::number(command.number);
    const QString readyLine = QStringLiteral("{ready") + number + u'}';
    if (output == Output::error) {
        if (line == readyLine)
            command.errorDone = true;
        else
            command.lines.append({output, line});
    } else if (line == readyLine) {
        // The status comes right before the end of the answer.
        if (!command.status) {
            // This resets m_command and leaves the reference to it dangling, so the method returns
            // at once.
            failAndStop(std::make_exception_ptr(workerError("ExifTool gave an answer that could not be read.")));
            co_return;
        }
        command.standardDone = true;
    } else if (const QString statusOpening = QStringLiteral("{status") + number + u' ';
               line.startsWith(statusOpening) && line.endsWith(u'}')) {
        bool isNumber = false;
        const int status = line.mid(statusOpening.size(), line.size() - statusOpening.size() - 1).toInt(&isNumber);
        if (isNumber)
            command.status = status;
        else
            command.lines.append({output, line});
    } else if (line.startsWith(QLatin1String("{ready")) && line.endsWith(u'}')) {
        // The end of another command's answer.
        failAndStop(std::make_exception_ptr(workerError("ExifTool gave an answer that could not be read.")));
        co_return;
    } else {
        command.lines.append({output, line});
    }
    // The two outputs are separate streams and may finish in either order; settling on the first
    // would lose late error lines or let them run into the next command. The status is set by now,
    // as standardDone requires it.
    if (command.standardDone && command.errorDone) {
        Outcome answer;
        answer.kind = Outcome::Kind::answered;
        answer.status = *command.status;
        answer.output = commandOutput();
        settle(std::move(answer));
    }
    co_return;
}
