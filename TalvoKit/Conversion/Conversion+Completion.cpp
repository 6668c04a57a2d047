#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/CorruptedTrackWarningProcessor.h"
#include "TalvoKit/Conversion/OutputVerification.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/SourcePins.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/AvailableMemory.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include "Spawnery/TaskOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

QCoro::Task<> Conversion::_taskDidFinish(Spawnery::ExecutionError error, std::optional<Spawnery::CustomError> customError)
{
    const QPointer<Conversion> self(this);
    // Whether the writers' link to the work folder went during the run (with
    // the private folder), looked at before the work folder goes.
    const std::optional<QString> lostLink = m_workFolder ? m_workFolder->lostLinkText() : std::nullopt;
    _removeDestination();
    // Once the application is ending a failed task is not run again.
    if (error != Spawnery::ExecutionError::userCancelled && startsAllowed()) {
        auto retrying = _checkForKnownFailureIssuesAndRecreateTask();
        const bool retried = co_await retrying;
        if (!self || retried)
            co_return;
    }
    // A run its queue refused for memory names its file and the sizes.
    if (const std::optional<Spawnery::MemoryShortage> shortage = m_task->memoryShortage(); shortage && !m_files.isEmpty()) {
        const auto [needed, available] = AvailableMemory::sizeTextsApart(shortage->needed, shortage->available);
        customError = Spawnery::CustomError(
            Localized(shortage->pastTotal ? QStringLiteral("“%@” needs about %@ of memory, more than the %@ there is in all.")
                                          : QStringLiteral("“%@” needs about %@ of memory; %@ are free."),
                      {m_files.constFirst()->url().fileName(), needed, available}, HV::Bundle::talvoKit()));
    }
    // A destination folder that went away during the run is said as such,
    // rather than as a file that moved or was denied.
    if (error != Spawnery::ExecutionError::userCancelled && m_destinationURL.isLocalFile()) {
        const QString folder = QFileInfo(m_destinationURL.toLocalFile()).absolutePath();
        if (!QFileInfo(folder).isDir())
            customError = Spawnery::CustomError(
                Localized(QStringLiteral("The destination folder %@ no longer exists."), {folder}, HV::Bundle::talvoKit()));
    }
    // A source its programs could not read because its link was removed
    // (with the private folder, or alone) is still there, and an output
    // whose writers' link went the same way had a destination that is still
    // there: the folder is named, not the source or the destination blamed.
    const QString privateFolder = QDir::cleanPath(TemporaryDirectoryManager::temporaryDirectoryPath());
    if (error != Spawnery::ExecutionError::userCancelled && lostLink && m_destinationURL.isLocalFile()
        && QFileInfo(QFileInfo(m_destinationURL.toLocalFile()).absolutePath()).isDir())
        customError = Spawnery::CustomError(*lostLink);
    if (error != Spawnery::ExecutionError::userCancelled && m_sourcePins) {
        for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
            if (!file || !QFileInfo::exists(file->url().toLocalFile()))
                continue;
            // Its programs' link (to their own /dev/fd) and this process's
            // (through /proc): either gone is the cause.
            const QString own = file->url().toLocalFile();
            const QStringList links{m_sourcePins->readerPath(*file),
                                    m_sourcePins->isPinned() ? m_sourcePins->paths().value(file.get()) : QString()};
            if (std::none_of(links.begin(), links.end(), [&own](const QString& link) {
                    return !link.isEmpty() && link != own && !QFileInfo(link).isSymLink();
                }))
                continue;
            customError = Spawnery::CustomError(Localized(
                QStringLiteral("“%@” could not be read: its link in the private temporary folder %@ was removed "
                               "during the conversion; the file itself is still there."),
                {file->url().fileName(), privateFolder}, HV::Bundle::talvoKit()));
            break;
        }
    }
    auto ending = _endUnsuccessfully(error, std::move(customError));
    co_await ending;
}

QCoro::Task<> Conversion::_endUnsuccessfully(Spawnery::ExecutionError error,
                                             std::optional<Spawnery::CustomError> customError)
{
    // A program names a source by the path it was given: the user knows it
    // by its own.
    if (customError && m_sourcePins)
        customError->message = m_sourcePins->inSourceTerms(customError->message);
    // A full volume (the run's or the read-back's words) names the folder
    // the output was to go in.
    if (customError && m_destinationURL.isLocalFile()
        && customError->message == TaskOutput::customErrorMessage(QStringLiteral("No space left on device")))
        customError->message = OutputVerification::fullVolumeText(QFileInfo(m_destinationURL.toLocalFile()).absolutePath());
    setUserPresentableError(std::move(customError));
    const QString output = m_task->collectedOutput(Spawnery::OutputSet::all, Spawnery::OutputFormattingOptions::all);
    ConversionError failure(m_preset, m_files, m_task->arguments(), output, error);
    if (const std::optional<int> signal = m_task->terminatingSignal())
        failure.setTerminatingSignal(QFileInfo(m_task->executableURL().toLocalFile()).fileName(), *signal);
    setError(std::move(failure));
    const QString status = error == Spawnery::ExecutionError::userCancelled ? QStringLiteral("Cancelled.")
                                                                             : QStringLiteral("Failed.");
    setProgress({Localized(status, HV::Bundle::talvoKit()), 1.0});
    setState(State::finished);

    if (m_files.isEmpty())
        co_return;
    const std::optional<QUrl> callback = m_files.constFirst()->callbackURL();
    if (!callback)
        co_return;
    QVariantMap query;
    const QMap<QString, QString> existing = HV::URL::queryDictionary(*callback);
    for (auto entry = existing.cbegin(); entry != existing.cend(); ++entry)
        query.insert(entry.key(), entry.value());
    query.insert(QStringLiteral("success"), QStringLiteral("false"));
    const QUrl url = HV::URL::updatingQuery(*callback, query);
    HVLog(QStringLiteral("Calling callback URL ") + url.toString());
    auto calling = callCallbackURL(url);
    co_await calling;
}

QCoro::Task<bool> Conversion::_requestDisablingTrack(std::shared_ptr<VideoFile> file, int corruptedTrackIndex)
{
    const QPointer<Conversion> self(this);
    std::optional<CorruptedTrackType> trackType;
    QString trackName = QString::number(corruptedTrackIndex);
    for (const SubtitleTrack& track : file->subtitleTracks()) {
        if (track.trackNumber() != corruptedTrackIndex)
            continue;
        trackType = CorruptedTrackType::subtitle();
        if (track.trackName())
            trackName = *track.trackName();
        else if (track.language())
            trackName = track.language()->name();
        break;
    }
    if (!trackType) {
        for (const AudioTrack& track : file->audioTracks()) {
            if (track.trackNumber() != corruptedTrackIndex)
                continue;
            trackType = CorruptedTrackType::audio();
            if (track.trackName())
                trackName = *track.trackName();
            else if (track.language())
                trackName = track.language()->name();
            break;
        }
    }
    if (!trackType)
        co_return false;

    auto asking = CorruptedTrackWarningProcessor::shared().requestUserInput(
        CorruptedTrackWarningPayload(this, *trackType, trackName));
    const bool drop = co_await asking;
    if (!self || !drop)
        co_return false;

    if (*trackType == CorruptedTrackType::subtitle()) {
        bool disabled = false;
        for (const VideoFile::SubtitleSource& source : file->subtitles()) {
            if (source.isTrack() && source.sourceTrack()->track().trackNumber() == corruptedTrackIndex) {
                source.sourceTrack()->setEnabled(false);
                disabled = true;
                break;
            }
        }
        if (!disabled)
            co_return false;
    } else {
        bool disabled = false;
        for (const AudioFile::AudioSource& source : file->audioSources()) {
            if (source.audioTrack().trackNumber() != corruptedTrackIndex)
                continue;
            if (source.isFile())
                co_return false; // an external audio file cannot be switched off here
            source.sourceTrack()->setEnabled(false);
            disabled = true;
            break;
        }
        if (!disabled)
            co_return false;
    }

    try {
        auto recreating = _recreateTask(true);
        co_await recreating;
    } catch (const HVError& error) {
        HVLog(QStringLiteral("Failed to recreate task after disabling a corrupted track: ") + error.errorDescription()
              + QLatin1Char('.'));
        co_return false;
    }
    co_return true;
}
