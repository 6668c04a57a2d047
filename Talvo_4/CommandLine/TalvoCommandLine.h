#pragma once

#include "Talvo_4/CommandLine/CommandLineArguments.h"
#include "Talvo_4/CommandLine/ProgressReporter.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionTally.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <memory>
#include <optional>

class ChangedFiles;
class ConvertFilesIntent;
class UnattendedAnswers;

// Runs one command of the command line after the start-up: lists the
// presets or custom groups, or converts through the automation action and
// prints each output file on standard output. Messages go to standard
// error. Main thread.
class TalvoCommandLine final : public QObject
{
    Q_OBJECT

public:
    // Exit statuses besides 0 and the signal statuses (128 + signal).
    static constexpr int failureStatus = 1;
    static constexpr int usageStatus = 2;

    explicit TalvoCommandLine(QObject* parent = nullptr);
    ~TalvoCommandLine() override;

    // The exit status of the command.
    QCoro::Task<int> run(CommandLineArguments::Command command);

    // A termination signal arrived: the running conversion is cancelled and
    // run() ends with 128 + the signal's number once its conversions have
    // ended. A second signal ends at once.
    void terminate(int signalNumber);

Q_SIGNALS:
    // Emitted after a second termination signal, when the caller should exit
    // right away with the status.
    void mustExitNow(int status);

private:
    QCoro::Task<int> convert(CommandLineArguments::Convert command);
    // Prints every output written, in input order, and names each file that
    // failed with its reason; the exit status of the run.
    int reportOutcome(const std::optional<QString>& failure,
                      const std::optional<MediaFile::ProcessingError>& recognitionFailure);
    // Reports the files that changed since the last report, and removes the
    // extracted frames of those whose conversion has ended.
    void reportChanges();
    // Ends a run that cannot go on: the group could not start some of the
    // run's files (the kit logs why) and nothing of the run is running.
    void checkForStall();
    void removePartialOutputs();
    // The outputs the run's conversions wrote and kept, one path a line in
    // input order (a stitched output once).
    QString finishedOutputs() const;
    // Prints them once, after one signal or two.
    void writeOutputsOfCancelledRun();

    QPointer<ConvertFilesIntent> m_intent;
    std::unique_ptr<UnattendedAnswers> m_answers;
    std::unique_ptr<ProgressReporter> m_reporter;
    std::unique_ptr<ChangedFiles> m_changes;
    std::unique_ptr<ConversionTally> m_tally;
    QTimer m_progressTimer;
    std::optional<int> m_signalNumber;
    bool m_wroteOutputsOfCancelledRun = false;
    int m_stalledTicks = 0;
};
