/*
 * Keeps the observable state of a conversion and turns what its task reports into that state. Task
 * state changes reach _updateState(), which handles the end of a task once and passes control to
 * _copyMetadataAndFinalize() on success or to _taskDidFinish() otherwise. Progress reports reach
 * _updateProgress(), which renews the status line and at intervals starts a size estimate in the
 * background. On reaching finished, setState() gives back the destination name, the held sources
 * and the queue slot. A process-wide count of unfinished conversions, kept in step by the
 * constructor, setState() and the destructor, serves othersInSight() together with the tokens of
 * comingConversions().
 */
#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/ConversionStateObserver.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/SourcePins.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Values/BackgroundWork.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/System/DiskSpaceChecker.h"

#include "Spawnery/FFmpegTask.h"

#include <QFileInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QPointer>

#include <cmath>

namespace {

// The conversions of this process that exist and have not finished, and the
// starts that are making more.
qsizetype& unfinishedConversions()
{
    static qsizetype count = 0;
    return count;
}

qsizetype& comingStarts()
{
    static qsizetype count = 0;
    return count;
}

// One checker for every conversion of the process, so that its memory of
// past warnings is shared.
DiskSpaceChecker& sharedDiskSpaceChecker()
{
    static DiskSpaceChecker checker;
    return checker;
}

// Posts one state notice and waits for the interface's acknowledgement.
QCoro::Task<> postNotice(ConversionStateNotice notice)
{
    auto asking = ConversionStateObserver::shared().requestUserInput(std::move(notice));
    co_await asking;
}

// The size of the partial output, extrapolated to the whole job.
std::optional<qint64> estimatedSize(const QString& path, double progress)
{
    // A file that does not exist yet has size 0, which falls below the meaningful minimum and so
    // gives no estimate.
    return Conversion::estimatedTargetSize(QFileInfo(path).size(), progress);
}

// The path is taken by value because the coroutine outlives the caller's expression; a reference
// could dangle once it suspends.
QCoro::Task<std::optional<qint64>> estimateInBackground(QString path, double progress)
{
    auto work = runInBackground([path, progress] { return estimatedSize(path, progress); });
    co_return co_await work;
}

} // namespace

QString caseName(Conversion::State state)
{
    return QString::fromLatin1(QMetaEnum::fromType<Conversion::State>().valueToKey(int(state)));
}

// The base class is initialised before the members, so the message is formatted before the two
// names are moved from.
Conversion::IncompatibleMediaTypeError::IncompatibleMediaTypeError(QString presetName, QString fileName)
    : HVError(QStringLiteral("The preset %1 cannot convert %2.").arg(presetName, fileName)),
      m_presetName(std::move(presetName)), m_fileName(std::move(fileName))
{
}

Conversion::Conversion(std::shared_ptr<ConversionPreset> preset, MediaFiles files, GroupCustomizations customizations,
                       bool forceStart)
    : m_customizations(std::move(customizations)), m_files(std::move(files)), m_forceStart(forceStart),
      m_preset(std::move(preset)),
      m_progress{Localized(QStringLiteral("Waiting to start."), HV::Bundle::talvoKit()), 0}
{
    // Counted from construction on, so a conversion that create() abandons on a builder error is
    // taken off again by the destructor.
    ++unfinishedConversions();
}

bool Conversion::othersInSight(const Conversion* conversion)
{
    // The conversion is subtracted only while it is itself in the count. With one unfinished
    // conversion asking about itself, 1 > 1 is false; once it has finished, 0 is subtracted.
    const qsizetype self = conversion && conversion->m_state != State::finished ? 1 : 0;
    return unfinishedConversions() > self || comingStarts() > 0;
}

std::shared_ptr<void> Conversion::comingConversions()
{
    ++comingStarts();
    // The token points to nothing, so it tests as false, yet its deleter still runs once, when the
    // last copy goes. Callers hold it and do not test it.
    return std::shared_ptr<void>(nullptr, [](void*) { --comingStarts(); });
}

std::optional<qint64> Conversion::estimatedTargetSize(qint64 writtenBytes, double progress)
{
    // Below these the estimate says more of the muxer's buffering than of
    // the output.
    constexpr double meaningfulProgress = 0.1;
    constexpr qint64 meaningfulBytes = 64 * 1024;
    // NaN passes both range comparisons, hence the separate finiteness test.
    if (!std::isfinite(progress) || progress < meaningfulProgress || progress > 1)
        return std::nullopt;
    // A size a double cannot hold exactly is not extrapolated.
    if (writtenBytes < meaningfulBytes || writtenBytes > (qint64(1) << 53))
        return std::nullopt;
    // 10,000,000 bytes at 0.25 give 4 * 10,000,000 = 40,000,000. With the limits above the result
    // stays below 2^57, so the cast cannot overflow.
    return qint64((1.0 / progress) * double(writtenBytes));
}

QString Conversion::progressStatus(int percent, const std::optional<QString>& timeLeft, const QString& noTimeLeft,
                                   std::optional<qint64> estimatedSize)
{
    const HVBundle& bundle = HV::Bundle::talvoKit();
    QString status = timeLeft ? Localized(QStringLiteral("Converting %i%% - %@ left"), {percent, *timeLeft}, bundle)
                              : Localized(QStringLiteral("Converting %i%% - %@"), {percent, noTimeLeft}, bundle);
    if (estimatedSize) {
        status += QStringLiteral(" (~") + QLocale().formattedDataSize(*estimatedSize, 1, QLocale::DataSizeSIFormat)
                  + QLatin1Char(')');
    }
    return status;
}

Conversion::~Conversion()
{
    // A finished conversion was already taken off the count by setState().
    if (m_state != State::finished)
        --unfinishedConversions();
    // The task is destroyed with the members, before QObject drops its connections; a signal sent
    // then would run a slot on a half-destroyed conversion.
    stopObservingTask();
    _releaseDestination();
    OutputWorkFolder::removeStaged(m_workKey);
    if (!m_stoppedMetadataFiles.isEmpty())
        MetadataManager::shared().allowCommandsOn(m_stoppedMetadataFiles);
}

QString Conversion::description() const
{
    return QStringLiteral("TalvoKit.Conversion");
}

// MARK: Setters

void Conversion::setState(State state)
{
    // Returning here for an equal state also protects the count: finishing twice would otherwise
    // lower it twice.
    if (state == m_state)
        return;
    if (state == State::finished)
        --unfinishedConversions();
    else if (m_state == State::finished)
        ++unfinishedConversions();
    m_state = state;
    if (state == State::finished) {
        _releaseDestination();
        if (m_sourcePins)
            m_sourcePins->release();
        // The next conversion waiting for the slot may begin.
        if (m_task)
            m_task->releaseQueueSlot();
        // The list is emptied as it is handed over, so the destructor does not allow the same
        // files a second time.
        if (!m_stoppedMetadataFiles.isEmpty())
            MetadataManager::shared().allowCommandsOn(std::exchange(m_stoppedMetadataFiles, {}));
    }
    Q_EMIT stateChanged(state);
    // The notice carries the state the conversion has when it is posted.
    QMetaObject::invokeMethod(this, [this] { postStateNotice(); }, Qt::QueuedConnection);
}

void Conversion::postStateNotice()
{
    // The returned task is dropped on purpose: the coroutine has started already and runs on
    // without it. Two state changes within one pass of the event loop post two notices, both with
    // the later state.
    postNotice(ConversionStateNotice(this, m_state));
}

void Conversion::setProgress(Progress progress)
{
    if (progress == m_progress)
        return;
    m_progress = std::move(progress);
    Q_EMIT progressChanged();
}

void Conversion::setError(std::optional<ConversionError> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void Conversion::setUserPresentableError(std::optional<Spawnery::CustomError> error)
{
    m_userPresentableError = std::move(error);
    Q_EMIT userPresentableErrorChanged();
}

void Conversion::setCustomizations(GroupCustomizations customizations)
{
    if (customizations == m_customizations)
        return;
    m_customizations = std::move(customizations);
    Q_EMIT customizationsChanged();
}

// The current task keeps the path it was built with; _recreateTask() builds the next one from the
// new URL, while writerURL() follows it at once.
void Conversion::setDestinationURL(QUrl url)
{
    if (url == m_destinationURL)
        return;
    m_destinationURL = std::move(url);
    Q_EMIT destinationURLChanged();
}

void Conversion::setIsCancelled(bool cancelled)
{
    if (cancelled == m_isCancelled)
        return;
    m_isCancelled = cancelled;
    Q_EMIT isCancelledChanged();
}

// MARK: Following the task

bool Conversion::taskHasEnded() const
{
    // A cancelled task never runs again; every other run ends finished.
    const Spawnery::State state = m_task->state();
    return state == Spawnery::State::finished || state == Spawnery::State::cancelled;
}

QCoro::Task<> Conversion::_updateState()
{
    const QPointer<Conversion> self(this);
    Spawnery* const task = m_task.get();
    const bool ended = taskHasEnded();
    // Also keeps a late progress report from overwriting the lines set below. Updates already
    // queued still arrive, which is why m_endedTask is checked.
    if (ended)
        stopObservingTask();
    if (task->state() == Spawnery::State::queued) {
        setProgress({Localized(QStringLiteral("Waiting..."), HV::Bundle::talvoKit()), 0});
        co_return;
    }
    if (task->state() == Spawnery::State::running)
        _prepareMetadataWorker();
    if (!ended)
        co_return;
    // Several updates may be pending for one end; only the first handles it.
    if (m_endedTask == task)
        co_return;
    // Set before the first co_await, since another pending update may run while this one is
    // suspended.
    m_endedTask = task;

    std::optional<Spawnery::ExecutionError> taskError = task->error();
    if (task->state() == Spawnery::State::cancelled && !taskError)
        taskError = Spawnery::ExecutionError::userCancelled;
    // A run that completed although the user had cancelled it still ends as
    // cancelled: its output is not kept.
    if (!taskError && m_isCancelled)
        taskError = Spawnery::ExecutionError::userCancelled;

    if (!taskError) {
        setState(State::updatingMetadata);
        HVLog([&] { return QStringLiteral("Conversion ") + task->description() + QStringLiteral(" did finish successfully."); });
        task->clearCollectedOutput();
        setProgress({Localized(QStringLiteral("Updating metadata..."), HV::Bundle::talvoKit()), 0.99});
        auto finishing = _copyMetadataAndFinalize();
        co_await finishing;
        co_return;
    }
    // No metadata copy follows this run. If the task is rebuilt and runs again,
    // _prepareMetadataWorker() is called anew.
    m_metadataWorkerReservation.reset();
    auto completion = _taskDidFinish(*taskError, task->customError());
    co_await completion;
    Q_UNUSED(self);
}

void Conversion::_updateProgress(double progress)
{
    std::optional<QString> timeLeft;
    if (m_task->estimatedTimeRemaining())
        timeLeft = m_task->estimatedTimeRemainingString();
    // Converting a NaN or an infinity to int below would be undefined.
    if (!std::isfinite(progress))
        progress = 0;
    // At most one estimate per hundredth of progress: after one at 0.20, a report of 0.205 starts
    // none and 0.215 does.
    if (progress > 0 && progress - m_lastEstimatedTargetSizeProgress >= 0.01
        && dynamic_cast<const FFmpegTask*>(m_task.get())) {
        startSizeEstimate(progress);
    }
    // Truncated, not rounded: 0.999 shows as 99%, so 100% appears only when the task reports all
    // of it.
    const int percent = int(progress * 100);
    // An estimate started above is stored later, so this line still shows the previous one, or
    // none.
    setProgress({progressStatus(percent, timeLeft, m_task->estimatedTimeRemainingString(), m_estimatedTargetSize),
                 progress});
    sharedDiskSpaceChecker().checkDiskSpaceForItem(m_destinationURL, m_destinationURL.fileName());
}

void Conversion::startSizeEstimate(double progress)
{
    // Noted before the work begins, so that reports arriving meanwhile do not start the same
    // estimate again.
    m_lastEstimatedTargetSizeProgress = progress;
    const QString path = writerURL().toLocalFile();
    // Computed off the main thread, stored back on it.
    [](QPointer<Conversion> self, QString path, double progress) -> QCoro::Task<> {
        // The lambda captures nothing and gets its values as parameters, which live in the
        // coroutine frame; captures would vanish with the temporary lambda at the first
        // suspension.
        auto estimate = estimateInBackground(std::move(path), progress);
        const std::optional<qint64> size = co_await estimate;
        if (self)
            self->m_estimatedTargetSize = size;
    }(QPointer<Conversion>(this), path, progress);
}
