#include "Talvo_4/CommandLine/TalvoCommandLine.h"

#include "HVCore/Platform/TerminationSignals.h"
#include "Talvo_4/CommandLine/ChangedFiles.h"
#include "Talvo_4/CommandLine/ConvertFilesIntent.h"
#include "Talvo_4/CommandLine/PrintedText.h"
#include "Talvo_4/CommandLine/UnattendedAnswers.h"
#include "Talvo_4/CommandLine/UnconvertedInputs.h"
#include "Talvo_4/Platform/ChildProcesses.h"
#include "Talvo_4/Platform/Console.h"

#include "TalvoKit/Arguments/Helper/HelperService.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/OutputNames.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Media/ImageSequenceVideoFile.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoroSignal>
#include <QCoroTimer>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <csignal>
#include <utility>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Names reach standard error inside the messages (the kit's among them), so
// the whole message is written in the printed form.
void printError(const QString& message)
{
    Console::writeError(QStringLiteral("talvo: ") + PrintedText::escaped(message) + QLatin1Char('\n'));
}

// Writes the text on standard output; false, with the cause on standard
// error, when it could not be written.
bool printOutput(const QString& text)
{
    const std::optional<QString> cause = Console::writeOutput(text);
    if (cause)
        printError(Localized(QStringLiteral("Standard output could not be written: %@."), {*cause}, HVBundle::main()));
    return !cause;
}

// One identifier and name per line, separated by a tab, each in the printed
// form (a tab in a name cannot make a column).
template<typename Wrapper>
bool printEntities(const QList<Wrapper>& wrappers)
{
    QString lines;
    for (const Wrapper& wrapper : wrappers)
        lines += PrintedText::escaped(wrapper.id) + QLatin1Char('\t') + PrintedText::escaped(wrapper.name)
                 + QLatin1Char('\n');
    return printOutput(lines);
}

// Writes the list of output files; false, with the cause on standard error,
// when it could not be written.
bool printOutputList(const QString& list)
{
    const std::optional<QString> cause = Console::writeOutput(list);
    if (cause)
        printError(Localized(QStringLiteral("The list of output files could not be written to standard output: %@."),
                             {*cause}, HVBundle::main()));
    return !cause;
}

// Stored presets that could not be read are said before anything that
// reads the presets, so that one missing from the list or not found is
// explained.
void printPresetReadingProblems()
{
    for (const PresetRegistry::ReadingProblem& problem : PresetRegistry::shared().readingProblems())
        printError(problem.description());
}

// How long a run may show no conversion that runs, no child program and a
// file without a conversion before it is given up (in progress ticks).
constexpr int stallTicksLimit = 25;

// How long a cancelled run waits for its children to end before it stops
// them by force.
constexpr int cancellationGraceMilliseconds = 10000;

// Whether a child of this process works: the kit's ExifTool workers that
// wait for a command do not count.
bool childrenAreWorking()
{
    const QList<qint64> idleWorkers = MetadataManager::shared().idleWorkerProcessIdentifiers();
    const QList<pid_t> children = ChildProcesses::running();
    return std::any_of(children.cbegin(), children.cend(),
                       [&](pid_t child) { return !idleWorkers.contains(qint64(child)); });
}

} // namespace

TalvoCommandLine::TalvoCommandLine(QObject* parent) : QObject(parent)
{
    m_progressTimer.setInterval(200);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        reportChanges();
        checkForStall();
    });
}

TalvoCommandLine::~TalvoCommandLine() = default;

QCoro::Task<int> TalvoCommandLine::run(CommandLineArguments::Command command)
{
    using namespace CommandLineArguments;
    if (std::holds_alternative<ShowVersion>(command)) {
        const ApplicationSetup& setup = ApplicationSetup::shared();
        co_return printOutput(QStringLiteral("Talvo ") + setup.applicationVersionNumber() + QStringLiteral(" (")
                              + setup.applicationBuildNumber() + QStringLiteral(")\n"))
            ? 0
            : failureStatus;
    }
    if (std::holds_alternative<ListPresets>(command)) {
        printPresetReadingProblems();
        co_return printEntities(ConvertFilesIntent::PresetQuery::suggestedEntities()) ? 0 : failureStatus;
    }
    if (std::holds_alternative<ListCustomGroups>(command))
        co_return printEntities(ConvertFilesIntent::CustomGroupQuery::suggestedEntities()) ? 0 : failureStatus;
    if (auto* convertCommand = std::get_if<Convert>(&command)) {
        auto converting = convert(std::move(*convertCommand));
        co_return co_await converting;
    }
    if (const auto* error = std::get_if<UsageError>(&command)) {
        printError(error->message);
        co_return usageStatus;
    }
    co_return printOutput(usageText() + QLatin1Char('\n')) ? 0 : failureStatus;
}

QCoro::Task<int> TalvoCommandLine::convert(CommandLineArguments::Convert command)
{
    QPointer<TalvoCommandLine> self(this);
    // A custom group is named by the identifier "talvo custom-groups"
    // prints; one that names none is a mistake in the words, never quietly
    // no group.
    if (command.parameters.customGroup
        && ConvertFilesIntent::CustomGroupQuery::entities({command.parameters.customGroup->id}).isEmpty()) {
        printError(Localized(QStringLiteral("No custom group has the identifier '%@'. “talvo custom-groups” lists them."),
                             {command.parameters.customGroup->id}, HVBundle::main()));
        co_return usageStatus;
    }
    if (command.parameters.destination && command.parameters.destination->fileURL) {
        const QString folder = command.parameters.destination->fileURL->toLocalFile();
        if (!QFileInfo::exists(folder)) {
            printError(Localized(QStringLiteral("The destination folder does not exist: %@"), {folder}, HVBundle::main()));
            co_return failureStatus;
        }
        if (!QFileInfo(folder).isDir()) {
            printError(Localized(QStringLiteral("The destination is not a folder: %@"), {folder}, HVBundle::main()));
            co_return failureStatus;
        }
    }
    // Playlists and DVD video folders are said, with why they are not
    // converted. One given itself is left out (one in a folder the walk
    // passes over); a DVD folder that the walk of a folder would reach,
    // which would start conversions of its own, stops the run before
    // anything starts.
    {
        QList<QUrl> inputs;
        for (const ConvertFilesIntent::IntentFile& file : std::as_const(command.parameters.inputFiles)) {
            if (file.fileURL)
                inputs.append(*file.fileURL);
        }
        const QList<UnconvertedInputs::Finding> unconverted =
            UnconvertedInputs::find(inputs, TalvoKitSettings::kit().processDirectoriesRecursively());
        bool stops = false;
        QSet<QString> given;
        for (const UnconvertedInputs::Finding& finding : unconverted) {
            printError(finding.description());
            stops = stops || finding.stopsTheRun;
            if (finding.path == finding.input)
                given.insert(finding.path);
        }
        if (stops)
            co_return failureStatus;
        if (!given.isEmpty()) {
            command.parameters.inputFiles.removeIf([&](const ConvertFilesIntent::IntentFile& file) {
                return file.fileURL && given.contains(QFileInfo(file.fileURL->toLocalFile()).filePath());
            });
            if (command.parameters.inputFiles.isEmpty())
                co_return failureStatus;
        }
    }
    printPresetReadingProblems();
    // A preset is named by its name or by the identifier "talvo presets"
    // prints beside it.
    ConvertFilesIntent::PresetWrapper& preset = command.parameters.preset;
    if (!PresetRegistry::shared().presetNamed(preset.name)) {
        const QList<ConvertFilesIntent::PresetWrapper> byIdentifier =
            ConvertFilesIntent::PresetQuery::entities({preset.name});
        if (!byIdentifier.isEmpty())
            preset = byIdentifier.constFirst();
    }

    auto* intent = new ConvertFilesIntent(std::move(command.parameters),
                                          ConvertFilesIntent::RunOptions{.waitsForManualStart = false}, this);
    m_intent = intent;
    m_reporter = std::make_unique<ProgressReporter>(
        Console::errorIsTerminal() ? ProgressReporter::Style::terminal : ProgressReporter::Style::plainLines,
        Console::errorTerminalWidth(), [](const QString& line) { Console::writeError(line); });
    // Nobody can answer the kit's questions: they get the command line's
    // answers, and a question without a safe answer fails its file.
    m_answers = std::make_unique<UnattendedAnswers>();
    connect(m_answers.get(), &UnattendedAnswers::said, this, [this](const QString& line) {
        if (m_reporter)
            m_reporter->finish();
        printError(line);
    });
    connect(m_answers.get(), &UnattendedAnswers::fileFailed, this, [this](const QUrl& url, const QString& reason) {
        if (m_intent)
            m_intent->failFile(url, reason);
    });
    connect(intent, &ConvertFilesIntent::filesEnqueued, this, [this] {
        if (m_signalNumber) {
            m_intent->cancel();
            return;
        }
        for (const QString& name : m_intent->repeatedFileNames())
            printError(Localized(QStringLiteral("'%@' was given more than once; it is converted once."), {name},
                                 HVBundle::main()));
        // The run's files are followed from here on: each report reads only
        // those that changed.
        m_changes = std::make_unique<ChangedFiles>(m_intent->mediaFiles());
        m_tally = std::make_unique<ConversionTally>();
        for (const std::shared_ptr<MediaFile>& file : m_intent->mediaFiles())
            m_tally->add(file);
        reportChanges();
        m_progressTimer.start();
    });

    std::optional<QString> failure;
    std::optional<MediaFile::ProcessingError> recognitionFailure;
    try {
        auto performing = intent->perform();
        co_await performing;
    } catch (const MediaFile::ProcessingError& error) {
        recognitionFailure = error;
        failure = error.errorDescription();
    } catch (const HVError& error) {
        failure = error.errorDescription();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return failureStatus;
    m_progressTimer.stop();
    if (m_intent && !m_intent->mediaFiles().isEmpty())
        reportChanges();
    m_reporter->finish();

    if (m_signalNumber) {
        // What is still running (a probe, a finishing step) is asked to stop,
        // and the run waits for it a little before it stops it by force.
        const QDeadlineTimer deadline(cancellationGraceMilliseconds);
        if (ChildProcesses::signalAll(SIGTERM) > 0) {
            while (!ChildProcesses::running().isEmpty() && !deadline.hasExpired()) {
                auto pause = QCoro::sleepFor(std::chrono::milliseconds(50));
                co_await pause;
            }
            ChildProcesses::signalAll(SIGKILL);
        }
        if (!self)
            co_return failureStatus;
        removePartialOutputs();
        // What was finished before the cancel stays, and is said as on
        // success.
        writeOutputsOfCancelledRun();
        co_return TerminationSignals::exitStatus(*m_signalNumber);
    }
    co_return reportOutcome(failure, recognitionFailure);
}

int TalvoCommandLine::reportOutcome(const std::optional<QString>& failure,
                                    const std::optional<MediaFile::ProcessingError>& recognitionFailure)
{
    bool anyFailed = false;
    // Files of the inputs' folders that were not recognised come first:
    // they were met first.
    for (const MediaFile::ProcessingError& error : m_intent->recognitionFailures()) {
        printError(error.errorDescription());
        anyFailed = true;
    }
    const QList<std::shared_ptr<MediaFile>>& files = m_intent->mediaFiles();
    if (files.isEmpty()) {
        // The run ended before anything was converted.
        if (failure && !(recognitionFailure && m_intent->recognitionFailures().contains(*recognitionFailure))) {
            printError(*failure);
            anyFailed = true;
        }
        return anyFailed || failure ? failureStatus : 0;
    }
    // Every output that was written, in input order (a stitched output once),
    // and each file that failed, with its reason.
    QSet<const Conversion*> saidKept;
    for (const std::shared_ptr<MediaFile>& file : files) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        std::optional<QString> reason = m_intent->failureReason(*file);
        if (!reason && conversion && conversion->state() == Conversion::State::finished) {
            const QString output = conversion->destinationURL().toLocalFile();
            // An output is named only where it is (its folder may have been
            // moved away or replaced since).
            if (!conversion->error() && !QFileInfo::exists(output)) {
                reason = Localized(QStringLiteral("%@ is no longer there."), {output}, HVBundle::main());
            } else if (!conversion->error()) {
                // The output stands; metadata that is not in it (the line
                // names the source), a picture made smaller than its source
                // and an original that was to go and stayed are said,
                // without failing the run.
                if (!saidKept.contains(conversion.get())) {
                    saidKept.insert(conversion.get());
                    if (const std::optional<QString>& metadata = conversion->metadataNotCopied())
                        printError(*metadata);
                    const QString name = QFileInfo(file->url().toLocalFile()).fileName();
                    for (const std::optional<QString>& note : {conversion->madeSmaller(), conversion->keptOriginals()}) {
                        if (note)
                            printError(Localized(QStringLiteral("%@: %@"), {name, *note}, HVBundle::main()));
                    }
                }
                continue;
            } else {
                reason = conversion->userPresentableError() ? conversion->userPresentableError()->message
                                                            : conversion->error()->summary();
            }
        }
        if (!reason)
            reason = failure.value_or(text("The conversion failed for an unknown reason."));
        printError(Localized(QStringLiteral("%@: %@"), {QFileInfo(file->url().toLocalFile()).fileName(), *reason},
                             HVBundle::main()));
        anyFailed = true;
    }
    if (!printOutputList(finishedOutputs()))
        anyFailed = true;
    return anyFailed ? failureStatus : 0;
}

QString TalvoCommandLine::finishedOutputs() const
{
    QString outputs;
    if (!m_intent)
        return outputs;
    QSet<const Conversion*> printed;
    for (const std::shared_ptr<MediaFile>& file : m_intent->mediaFiles()) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (m_intent->failureReason(*file) || !conversion || conversion->state() != Conversion::State::finished
            || conversion->error() || printed.contains(conversion.get()))
            continue;
        printed.insert(conversion.get());
        const QString path = conversion->destinationURL().toLocalFile();
        // A file that is not there (of a cancelled run, or whose folder was
        // moved away) is not said to be.
        if (QFileInfo::exists(path))
            outputs += PrintedText::escaped(path) + QLatin1Char('\n');
    }
    return outputs;
}

void TalvoCommandLine::writeOutputsOfCancelledRun()
{
    // Once, whichever signal ends the run.
    if (std::exchange(m_wroteOutputsOfCancelledRun, true))
        return;
    // No output reaches its name after the list is written: what is still
    // being finished goes with its work folder.
    OutputWorkFolder::setCommitsClosed(true);
    printOutputList(finishedOutputs());
}

void TalvoCommandLine::terminate(int signalNumber)
{
    if (m_signalNumber) {
        // A second signal: stop everything now.
        HVLog("A second termination signal: stopping at once.");
        ChildProcesses::signalAll(SIGKILL);
        removePartialOutputs();
        // What had finished stays, and is said as after one signal.
        writeOutputsOfCancelledRun();
        Q_EMIT mustExitNow(TerminationSignals::exitStatus(*m_signalNumber));
        return;
    }
    m_signalNumber = signalNumber;
    HVLog([&] { return QStringLiteral("Termination signal %1: cancelling.").arg(signalNumber); });
    if (m_reporter)
        m_reporter->finish();
    Console::writeError(text("Cancelling…") + QLatin1Char('\n'));
    // The children are stopped below or once the conversions ended: the
    // helper's service among them must not come up again in their place.
    HelperService::shared().stopRestarts();
    if (m_intent) {
        m_intent->cancel();
    } else {
        Q_EMIT mustExitNow(TerminationSignals::exitStatus(signalNumber));
    }
    // During recognition no conversion exists yet: the probes are stopped,
    // which ends the recognition with an error.
    if (m_intent && m_intent->mediaFiles().isEmpty())
        ChildProcesses::signalAll(SIGTERM);
}

void TalvoCommandLine::reportChanges()
{
    if (!m_intent || !m_reporter || !m_changes)
        return;
    const QList<qsizetype> changed = m_changes->take();
    if (changed.isEmpty())
        return;
    const QList<std::shared_ptr<MediaFile>>& files = m_intent->mediaFiles();
    for (const qsizetype index : changed) {
        const std::shared_ptr<MediaFile>& file = files[index];
        ProgressReporter::FileProgress progress;
        progress.name = QFileInfo(file->url().toLocalFile()).fileName();
        if (const std::shared_ptr<Conversion> conversion = file->conversion()) {
            switch (conversion->state()) {
            case Conversion::State::waitingToStart:
                break;
            case Conversion::State::running:
            case Conversion::State::updatingMetadata:
            case Conversion::State::paused:
                progress.phase = ProgressReporter::FileProgress::Phase::running;
                progress.fraction = conversion->progress().value;
                break;
            case Conversion::State::finished:
                progress.phase = conversion->error() && conversion->error()->error() == Spawnery::ExecutionError::userCancelled
                                     ? ProgressReporter::FileProgress::Phase::cancelled
                                 : conversion->error()       ? ProgressReporter::FileProgress::Phase::failed
                                 : conversion->madeSmaller() ? ProgressReporter::FileProgress::Phase::madeSmaller
                                                             : ProgressReporter::FileProgress::Phase::finished;
                // A run converts each file once: the frames of an animation
                // that its conversion has read are of no further use.
                if (const auto* sequence = qobject_cast<const ImageSequenceVideoFile*>(file.get());
                    sequence && sequence->frameFolder())
                    sequence->frameFolder()->remove();
                break;
            }
        }
        m_reporter->set(index, progress);
    }
    m_reporter->flush();
}

void TalvoCommandLine::checkForStall()
{
    if (!m_intent || !m_tally || m_signalNumber)
        return;
    const ConversionTally::Counts& counts = m_tally->counts();
    const qint64 without = counts[ConversionTally::Phase::none];
    const bool anyUnfinished = counts.files - without - counts.finished() > 0;
    const bool anyWithout = without > 0;
    if (anyUnfinished || !anyWithout || childrenAreWorking()) {
        m_stalledTicks = 0;
        return;
    }
    if (++m_stalledTicks < stallTicksLimit)
        return;
    HVLog("The group did not start every file of the run and nothing runs: giving the run up.");
    m_intent->cancel();
}

void TalvoCommandLine::removePartialOutputs()
{
    // A conversion removes its own partial output when it is cancelled; what
    // a forced stop left behind is removed here. Only outputs of the run's
    // own conversions that did not finish well are touched.
    if (!m_intent)
        return;
    for (const std::shared_ptr<MediaFile>& file : m_intent->mediaFiles()) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion || conversion->destinationURL().isEmpty()
            || conversion->state() == Conversion::State::waitingToStart)
            continue;
        const bool succeeded = conversion->state() == Conversion::State::finished && !conversion->error();
        if (succeeded)
            continue;
        // A name whose file the conversion never made may be another
        // program's file by now.
        const QString path = conversion->destinationURL().toLocalFile();
        if (QFileInfo::exists(path) && path != file->url().toLocalFile()
            && OutputNames::isHeld(conversion->destinationURL()))
            QFile::remove(path);
    }
}
