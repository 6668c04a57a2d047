#pragma once

#include "TalvoKit/Arguments/SubtitleFileLoss.h"
#include "TalvoKit/Conversion/ConversionError.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationRequest.h"
#include "TalvoKit/Conversion/OutputVerification.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/ConversionPreset.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCore/Concurrency/PointerEquatable.h"
#include "HVCore/Logging/HVError.h"

#include "Spawnery/Spawnery.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

class OutputWorkFolder;
class SourcePins;
class VideoFile;

// One conversion job: a preset applied to one media file, or to all files of
// a stitching group, giving one output file at destinationURL. The job runs
// as one external task (usually an FFmpegTask) that the conversion owns,
// follows and, for known FFmpeg failures, rebuilds and runs again. A
// successful task's output is read back; a whole one is finished (metadata,
// extended attributes, dates, callback URL, side subtitle files, originals),
// a broken one fails. A failed or cancelled task ends with an error report. A failed or cancelled conversion is `finished` with an
// error(): there is no failed or cancelled state.
//
// Main thread only. Conversions compare by identity. Shared by the media
// files that it converts (MediaFile::conversion()); it holds its files and
// its preset strongly. Every setter stores an equal value without a signal.
class Conversion final : public QObject, public PointerEquatable<Conversion>
{
    Q_OBJECT

public:
    using MediaFiles = QList<std::shared_ptr<MediaFile>>;
    using IncompatibleSetupConfirmationRequest = ::IncompatibleSetupConfirmationRequest;

    enum class State { waitingToStart, running, updatingMetadata, paused, finished };
    Q_ENUM(State)

    // The line shown under the file and the fraction done (0...1).
    struct Progress final
    {
        QString status;
        double value = 0;
        bool operator==(const Progress&) const = default;
    };

    // Thrown by start() when the preset cannot convert one of the files.
    class IncompatibleMediaTypeError final : public HVError
    {
    public:
        IncompatibleMediaTypeError(QString presetName, QString fileName);
        const QString& presetName() const { return m_presetName; }
        const QString& fileName() const { return m_fileName; }

    private:
        QString m_presetName;
        QString m_fileName;
    };

    // The argument count written by the argument builder when the
    // customizations give no maximum muxing queue size.
    static constexpr qint64 builderDefaultMaximumMuxingQueueSize = 40000;

    // A conversion in waitingToStart that holds its built, unstarted task.
    // Builds the argument list through the preset's builder; the builder's
    // error is thrown unchanged and no conversion remains. Unless forceStart
    // is on, the task gets the conversion task queue; a forced conversion's
    // task gets no queue at all and runs at once when started. Nothing is
    // logged and no file is touched.
    static QCoro::Task<std::shared_ptr<Conversion>> create(std::shared_ptr<ConversionPreset> preset, MediaFiles files,
                                                           GroupCustomizations customizations, QUrl destinationURL,
                                                           bool forceStart);
    // The same task without a conversion (the preset preview).
    static QCoro::Task<std::unique_ptr<Spawnery>> createTask(std::shared_ptr<ConversionPreset> preset, MediaFiles files,
                                                             GroupCustomizations customizations, QUrl destinationURL,
                                                             bool forceStart);

    // The line of a running conversion: its percentage, then the time left
    // ("Converting 3% - 06:07 left") or, until that is known, the task's
    // word for it ("Estimating..."), then the estimated size of the output
    // once there is one.
    static QString progressStatus(int percent, const std::optional<QString>& timeLeft, const QString& noTimeLeft,
                                  std::optional<qint64> estimatedSize);
    // Whether other conversions of this process are still to be finished:
    // any that exists and has not finished besides `conversion`, or any
    // start that holds a comingConversions() token (a group's start of its
    // files one after the other).
    static bool othersInSight(const Conversion* conversion);
    static std::shared_ptr<void> comingConversions();
    // Whether conversions may start. Once the application is ending none
    // does: start() declines (as when the user declined a setup question),
    // and a group's start of its files stops walking them. Those started
    // before keep their course. On unless set off; process-wide.
    static bool startsAllowed();
    static void setStartsAllowed(bool allowed);
    // Adds the conversions performed since the last save to the count in the
    // settings ("HVNumberOfConversionsPerformed"); a quarter of a second
    // after a conversion is counted, at the kit's shut-down and at the
    // application's end.
    static void savePerformedConversions();

    // The output's size extrapolated from what it holds so far: none until
    // the conversion is a tenth done and has written a meaningful amount
    // (the first bytes are a container's header, no measure of the rest).
    static std::optional<qint64> estimatedTargetSize(qint64 writtenBytes, double progress);

    ~Conversion() override;

    const std::shared_ptr<ConversionPreset>& preset() const { return m_preset; }
    const MediaFiles& files() const { return m_files; }
    const GroupCustomizations& customizations() const { return m_customizations; }
    const QUrl& destinationURL() const { return m_destinationURL; }
    bool forceStart() const { return m_forceStart; }
    State state() const { return m_state; }
    const Progress& progress() const { return m_progress; }
    bool isCancelled() const { return m_isCancelled; }
    const std::optional<ConversionError>& error() const { return m_error; }
    const std::optional<Spawnery::CustomError>& userPresentableError() const { return m_userPresentableError; }
    // Why originals that were to go once the output was written stayed, in
    // words that name each (the output was not whole at its name, or the
    // file system refused); none when none stayed. Set before the
    // conversion is finished.
    const std::optional<QString>& keptOriginals() const { return m_keptOriginals; }
    // Why the source's metadata (or the user's edited metadata) is not in
    // the output, in words that name the source; none when it was written
    // or there was none to write. The output stands without it. Set before
    // the conversion is finished.
    const std::optional<QString>& metadataNotCopied() const { return m_metadataNotCopied; }
    // Why the output is smaller than its source or its scaling asked, in the
    // helper's words: the picture passed what one conversion holds in
    // memory, or what its format's decoders read. None when it is not. Set
    // before the conversion is finished; its originals then stay.
    const std::optional<QString>& madeSmaller() const { return m_madeSmaller; }
    // The task that runs the job now (replaced by a retry); for the
    // interface's details and tests, never to be started or stopped directly.
    const Spawnery& task() const { return *m_task; }

    // Pre-flight checks, then the task's start. False when the user declined
    // the setup question (nothing changes). Throws IncompatibleMediaTypeError
    // when the preset cannot convert one of the files, before anything runs.
    // Returns once the task has been started, not when the job ends.
    QCoro::Task<bool> start();
    // Only while running and while the task's process runs: a task that
    // still waits for a queue slot is not paused (refused with a log line).
    void pause();
    // Only while paused.
    void resume();
    // Only once the task was started and before it ended: the task is
    // cancelled and the partial output removed; the end arrives through the
    // task and shows "Cancelled.". While start() still waits for its setup
    // questions, it never starts. A conversion that writes its metadata
    // already goes on to its end.
    void cancel();
    // The same, and also while the metadata is written (a run the user
    // stops): the ExifTool commands of this conversion are stopped (their
    // workers are replaced), then the conversion ends cancelled without its
    // output, and the originals stay.
    void cancelAtAnyStage();

    // The textual form used in log lines.
    QString description() const;

Q_SIGNALS:
    // Each is emitted on the main thread after its value really changed;
    // userPresentableErrorChanged on every assignment.
    void stateChanged(Conversion::State state);
    void progressChanged();
    void errorChanged();
    void userPresentableErrorChanged();
    void customizationsChanged();
    void destinationURLChanged();
    void isCancelledChanged();
    void taskChanged();

private:
    Conversion(std::shared_ptr<ConversionPreset> preset, MediaFiles files, GroupCustomizations customizations,
               bool forceStart);

    // A built task and what its list leaves out of the subtitle side files.
    struct BuiltTask final
    {
        std::unique_ptr<Spawnery> task;
        QList<SubtitleFileLoss> subtitleFileLosses;
    };
    // The programs read the sources through `sourcePaths` (SourcePins).
    static QCoro::Task<BuiltTask> buildTask(std::shared_ptr<ConversionPreset> preset, MediaFiles files,
                                            GroupCustomizations customizations, QUrl destinationURL, bool forceStart,
                                            QHash<const MediaFile*, QString> sourcePaths = {});

    // Model (Conversion.cpp).
    void setState(State state);
    void setProgress(Progress progress);
    void setError(std::optional<ConversionError> error);
    void setUserPresentableError(std::optional<Spawnery::CustomError> error);
    void setCustomizations(GroupCustomizations customizations);
    void setDestinationURL(QUrl url);
    void setIsCancelled(bool cancelled);
    void postStateNotice();
    // Runs on every change of the task's state; reads the task itself.
    QCoro::Task<> _updateState();
    void _updateProgress(double progress);
    void startSizeEstimate(double progress);

    // Task (Conversion+Task.cpp).
    QCoro::Task<> _recreateTask(bool start);
    void _observeTask();
    void stopObservingTask();
    // Whether the current task has run to its end (finished, or cancelled).
    bool taskHasEnded() const;

    // Lifecycle (Conversion+Lifecycle.cpp).
    void _removeDestination();
    // Right before the task launches: the sources must still be there, and
    // the output file is made (claimed) then, not before. Throws HVError.
    void _claimDestination();
    // Once finished: the name is no longer promised nor held.
    void _releaseDestination();
    // The output is one of the inputs (a preset that writes over its input).
    bool destinationIsInput() const;
    // Where the source is read, once the task has launched: the held file's
    // path (SourcePins), else its own.
    QUrl readerURL(const MediaFile& file) const;
    // Where the task writes the output of the destination: in the work
    // folder made when it launches (the destination itself for an output
    // written over its input, or a folder output).
    QUrl writerURL(const QUrl& destination) const;
    QUrl writerURL() const { return writerURL(m_destinationURL); }
    // The same as the task's programs get it: a path that leads to the
    // descriptors they are handed (handedDescriptors()), which they reach
    // also where they cannot see this process.
    QUrl handedWriterURL(const QUrl& destination) const;
    // What the task's programs are handed once it launches: the held
    // sources and the work folder's descriptors.
    QList<int> handedDescriptors() const;

    // Pre-flight check (Conversion+SetupCheck.cpp).
    QCoro::Task<bool> _checkForIncompatibleSetup();
    // The subtitle side files and cues that the task leaves out, each asked
    // about; a file left out is taken from its video and the task rebuilt.
    QCoro::Task<bool> _confirmSubtitleFileLosses(QList<std::shared_ptr<VideoFile>> videos);

    // Finishing (Conversion+Finishing.cpp).
    QCoro::Task<> _copyMetadataAndFinalize();
    // Once the encoder runs and no conversion waits for a slot behind it:
    // readies an ExifTool worker for the metadata copy to come.
    void _prepareMetadataWorker();
    void _finalize();
    void _copyExtendedAttributes();
    void removeOriginalSubtitleFiles();
    void removeOriginals();
    // Takes onto the work file what a writer saved anew under its private
    // name (OutputWorkFolder::adoptRewrittenOutput()); the cause in words
    // when that fails.
    std::optional<QString> _adoptRewrittenOutput();
    // Moves the finished output onto its name; the cause in words when that
    // fails.
    std::optional<QString> _commitOutput();
    // The output cannot be kept: it goes and the conversion ends failed.
    QCoro::Task<> _failFinishing(QString cause);

    // Verification (Conversion+Verification.cpp).
    // Once the task succeeded and before anything counts on its output:
    // whether the output is whole (OutputVerification); its problem, in
    // words, when it is not.
    QCoro::Task<std::optional<QString>> _verifyOutput();
    // What the check expects of the output: a file, or the preset's folder.
    OutputVerification::Expectation outputExpectation() const;
    // How long an audio or video output lasts: the sources' lengths (their
    // trimmed parts'), at the customizations' speed, and no more than FFmpeg
    // said it wrote. None when a source is no audio or video.
    std::optional<double> expectedOutputSeconds() const;

    // Completion (Conversion+Completion.cpp).
    QCoro::Task<> _taskDidFinish(Spawnery::ExecutionError error, std::optional<Spawnery::CustomError> customError);
    QCoro::Task<bool> _requestDisablingTrack(std::shared_ptr<VideoFile> file, int corruptedTrackIndex);
    // The end of a failed or cancelled conversion: its error report, "Failed."
    // or "Cancelled.", finished, and the callback told of the failure.
    QCoro::Task<> _endUnsuccessfully(Spawnery::ExecutionError error, std::optional<Spawnery::CustomError> customError);
    // Opens an integration's callback URL; a failure is logged.
    static QCoro::Task<> callCallbackURL(QUrl url);

    // Retries (Conversion+Retries.cpp).
    QCoro::Task<bool> _checkForKnownFailureIssuesAndRecreateTask();

    std::optional<qint64> m_estimatedTargetSize;
    double m_lastEstimatedTargetSizeProgress = 0;
    QList<QMetaObject::Connection> m_observations;
    std::unique_ptr<Spawnery> m_task;
    // What the current task's list leaves out of the subtitle side files.
    QList<SubtitleFileLoss> m_subtitleFileLosses;
    // The task whose end was handled: a task is finished once, whatever
    // state changes are still pending.
    const Spawnery* m_endedTask = nullptr;
    // Held from the moment the encoder runs until the metadata is written,
    // so that an ExifTool worker is ready when the output is.
    std::shared_ptr<void> m_metadataWorkerReservation;
    GroupCustomizations m_customizations;
    QUrl m_destinationURL;
    // The name is this conversion's to release (it was started), and its
    // current task made the output file.
    bool m_ownsDestinationName = false;
    // Names the link through which the writers reach the work folder.
    const QString m_workKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Where the current task writes, from its launch until the output is
    // committed or removed.
    std::unique_ptr<OutputWorkFolder> m_workFolder;
    // The sources, held from the first launch until the conversion has
    // finished; their paths are in every task's arguments.
    std::unique_ptr<SourcePins> m_sourcePins;
    // The current task reads the sources through their pins' links.
    bool m_taskReadsSourceLinks = false;
    // The pins found no room for their links: the task runs again with the
    // sources' own paths.
    bool m_rebuildForSourcePaths = false;
    // Another program took the promised name before the output was made:
    // the task runs again under this one.
    std::optional<QUrl> m_renamedDestination;
    // The files whose ExifTool commands a stop of this conversion stopped,
    // allowed again once it has finished.
    QList<QUrl> m_stoppedMetadataFiles;
    // Stops the read-back of the output (its probe), once cancelled.
    std::stop_source m_readBackStop;
    std::optional<ConversionError> m_error;
    const MediaFiles m_files;
    const bool m_forceStart;
    bool m_isCancelled = false;
    // start() waits for the answers to its setup questions.
    bool m_isCheckingSetup = false;
    const std::shared_ptr<ConversionPreset> m_preset;
    Progress m_progress;
    State m_state = State::waitingToStart;
    std::optional<Spawnery::CustomError> m_userPresentableError;
    std::optional<QString> m_keptOriginals;
    std::optional<QString> m_metadataNotCopied;
    std::optional<QString> m_madeSmaller;
};

QString caseName(Conversion::State state);
