#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/OutputNames.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/SourcePins.h"
#include "TalvoKit/Metadata/MetadataManager.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QPointer>

#include <algorithm>

namespace {

bool& startsAllowedFlag()
{
    static bool allowed = true;
    return allowed;
}

QString textualForm(const QVariant& value)
{
    QString text;
    QDebug(&text).noquote().nospace() << value;
    return text;
}

} // namespace

bool Conversion::startsAllowed()
{
    return startsAllowedFlag();
}

void Conversion::setStartsAllowed(bool allowed)
{
    startsAllowedFlag() = allowed;
}

QCoro::Task<bool> Conversion::start()
{
    const QPointer<Conversion> self(this);
    if (m_state != State::waitingToStart) {
        HVLog([&] { return QStringLiteral("Ignoring a second start of a conversion in state ") + caseName(m_state); });
        co_return false;
    }
    if (!startsAllowed())
        co_return false;
    setIsCancelled(false);
    m_isCheckingSetup = true;
    auto checking = _checkForIncompatibleSetup();
    const bool goOn = co_await checking;
    if (!self)
        co_return false;
    m_isCheckingSetup = false;
    // Cancelled while its questions were put, or the application began to
    // end meanwhile: it never starts.
    if (!goOn || m_isCancelled || !startsAllowed())
        co_return false;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        if (!m_preset->canHandleFile(*file))
            throw IncompatibleMediaTypeError(m_preset->name(), file->url().fileName());
    }
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".conversion.")
                                      + m_preset->presetTypeIdentifier());
    setState(State::running);
    _observeTask();

    QStringList fileDescriptions;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files))
        fileDescriptions.append(file->description());
    const MediaFileGroup* const group = m_files.constFirst()->group();
    const QString groupName = group ? group->groupName() : QStringLiteral("<<missing>>");
    HVLog([&] { return QStringLiteral("Starting ") + description() + QLatin1Char(':'); });
    HVLog([&] { return QStringLiteral("\t- files: [") + fileDescriptions.join(QStringLiteral(", ")) + QLatin1Char(']'); });
    HVLog([&] { return QStringLiteral("\t- destination: ") + m_destinationURL.toString(); });
    HVLog([&] {
        return QStringLiteral("\t- group '") + groupName + QStringLiteral("' customizations: ")
               + textualForm(m_customizations.dictionaryRepresentation());
    });
    HVLog([&] {
        return QStringLiteral("\t- preset '") + m_preset->name() + QStringLiteral("': ") + m_preset->dictionaryDescription();
    });
    m_ownsDestinationName = true;
    m_task->start();
    co_return true;
}

void Conversion::pause()
{
    if (m_state != State::running)
        return;
    // A task that still waits for its slot has no process to stop: saying
    // "Paused." while it then runs would be false.
    if (m_task->state() != Spawnery::State::running) {
        HVLog([&] {
            return QStringLiteral("Not pausing a conversion whose task is not running (task state: ")
                   + QString::number(int(m_task->state())) + QStringLiteral(").");
        });
        return;
    }
    setState(State::paused);
    m_task->pause();
    setProgress({Localized(QStringLiteral("Paused."), HV::Bundle::talvoKit()), m_progress.value});
}

void Conversion::resume()
{
    if (m_state != State::paused)
        return;
    setState(State::running);
    m_task->resume();
    const int percent = int(m_progress.value * 100);
    setProgress({Localized(QStringLiteral("Converting %i%%"), {percent}, HV::Bundle::talvoKit()), m_progress.value});
}

void Conversion::cancelAtAnyStage()
{
    // The ExifTool commands of this conversion stop: the metadata step of
    // its output (which leaves no work file behind; the conversion then ends
    // cancelled) and the read of its source ahead of it.
    const bool updatingMetadata = m_state == State::updatingMetadata;
    if (updatingMetadata) {
        setIsCancelled(true);
        // And the read-back that follows the metadata, or runs now.
        m_readBackStop.request_stop();
    }
    if ((updatingMetadata || m_metadataWorkerReservation) && m_stoppedMetadataFiles.isEmpty()) {
        m_stoppedMetadataFiles = {writerURL()};
        for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
            m_stoppedMetadataFiles.append(file->url());
            if (const QUrl reader = readerURL(*file); reader != file->url())
                m_stoppedMetadataFiles.append(reader);
        }
        MetadataManager::shared().stopCommandsOn(m_stoppedMetadataFiles);
    }
    if (updatingMetadata)
        return;
    // The task ended well and its end is still to be handled: the metadata
    // step never starts, and the conversion ends cancelled.
    if ((m_state == State::running || m_state == State::paused) && m_task->state() == Spawnery::State::finished
        && m_endedTask != m_task.get()) {
        setIsCancelled(true);
        return;
    }
    cancel();
}

void Conversion::cancel()
{
    // Still putting its setup questions: start() ends without starting.
    if (m_state == State::waitingToStart && m_isCheckingSetup) {
        setIsCancelled(true);
        return;
    }
    const Spawnery::State taskState = m_task->state();
    const bool active = taskState == Spawnery::State::queued || taskState == Spawnery::State::running
                        || taskState == Spawnery::State::paused;
    // A started conversion whose task has not reached its queue yet is
    // cancelled too, so that it never runs after the user cancelled it.
    const bool startedNotYetRunning = taskState == Spawnery::State::idle
                                      && (m_state == State::running || m_state == State::paused);
    if (!active && !startedNotYetRunning)
        return;
    setIsCancelled(true);
    m_task->cancel();
    _removeDestination();
}

void Conversion::_removeDestination()
{
    // What the task wrote is in its work folder; the claimed file at the
    // name, still empty, goes when the name is released. Nothing else at
    // the name is this conversion's to remove (another program may write
    // there). A conversion that writes over its input has no output of its
    // own.
    if (m_workFolder)
        std::exchange(m_workFolder, nullptr)->discard();
}

void Conversion::_claimDestination()
{
    const HVBundle& bundle = HV::Bundle::talvoKit();
    const auto fail = [&](const QString& text) {
        m_task->setCustomError(Spawnery::CustomError(text));
        throw HVError(text);
    };
    // A source deleted after it was queued: nothing is written.
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        const QString source = file->url().toLocalFile();
        if (!QFileInfo::exists(source))
            fail(Localized(QStringLiteral("“%@” no longer exists."), QVariantList{QFileInfo(source).fileName()}, bundle));
    }
    if (destinationIsInput())
        return;
    // The sources are opened before anything is made: one that is no longer
    // the file that was read fails the conversion, and nothing is written.
    if (m_sourcePins) {
        try {
            m_sourcePins->pin();
        } catch (const HVError& error) {
            fail(error.errorDescription());
        }
        // Held, but with no room for their links: the task is built again
        // with the sources' own paths.
        if (m_sourcePins->byOwnPaths() && m_taskReadsSourceLinks) {
            m_rebuildForSourcePaths = true;
            throw HVError(QStringLiteral("The sources' links could not be made."));
        }
    }
    // Whatever returns from here on, the task's programs get what they
    // reach their files by (the work folder's once it is made).
    const auto handOver = qScopeGuard([this] {
        m_task->setHandedDescriptors(handedDescriptors());
        QStringList paths = m_sourcePins ? m_sourcePins->paths().values() : QStringList();
        if (m_workFolder)
            paths.append(handedWriterURL(m_destinationURL).toLocalFile());
        m_task->setHandedPaths(paths);
    });
    const bool outputIsFolder = bool(m_preset->outputFolderEntries());
    const auto makeWorkFolder = [&](int folder) {
        // The task writes in a work folder of its own; a retry gets a new
        // one.
        m_workFolder.reset();
        try {
            m_workFolder = OutputWorkFolder::make(m_workKey, m_destinationURL.toLocalFile(), folder, outputIsFolder);
        } catch (const HVError& error) {
            fail(error.errorDescription());
        }
    };
    // A folder output's name stays free until the whole folder is moved
    // onto it.
    if (outputIsFolder) {
        makeWorkFolder(-1);
        return;
    }
    // The work folder records the file before the file gets its name: a run
    // killed at any moment leaves no empty file at a name that no record
    // names.
    bool made = false;
    bool recorded = false;
    const OutputNames::Claim claim = OutputNames::claim(m_destinationURL, [&](int folder, int file) {
        makeWorkFolder(folder);
        made = true;
        recorded = m_workFolder->recordClaim(file);
    });
    switch (claim.outcome) {
    case OutputNames::Claim::Outcome::claimed:
        if (!made)
            makeWorkFolder(OutputNames::heldFolder(m_destinationURL));
        if (!recorded)
            m_workFolder->recordClaim(OutputNames::heldFile(m_destinationURL));
        return;
    case OutputNames::Claim::Outcome::taken:
        if (const std::optional<QUrl> next = OutputNames::nextFreeURL(m_destinationURL)) {
            HVLog([&] {
                return QStringLiteral("Another program took ") + m_destinationURL.toLocalFile()
                       + QStringLiteral(" meanwhile; the conversion writes ") + next->toLocalFile();
            });
            m_renamedDestination = next;
            throw HVError(QStringLiteral("The output name was taken meanwhile."));
        }
        fail(Localized(QStringLiteral("“%@” was made by another program meanwhile; nothing was written."),
                       QVariantList{m_destinationURL.fileName()}, bundle));
        return;
    case OutputNames::Claim::Outcome::failed:
        if (const QString folder = QFileInfo(m_destinationURL.toLocalFile()).absolutePath(); QFileInfo(folder).isSymLink())
            fail(Localized(QStringLiteral("The destination folder %@ is no longer a folder; nothing was written there."),
                           {folder}, bundle));
        // Said as when the name is chosen in a folder that takes no file.
        fail(Localized(QStringLiteral("The output file “%@” cannot be created in %@: %@."),
                       QVariantList{m_destinationURL.fileName(),
                                    QFileInfo(m_destinationURL.toLocalFile()).absolutePath(), claim.failure},
                       bundle));
        return;
    }
}

void Conversion::_releaseDestination()
{
    if (m_workFolder)
        std::exchange(m_workFolder, nullptr)->discard();
    if (!std::exchange(m_ownsDestinationName, false))
        return;
    OutputNames::release(m_destinationURL);
}

QUrl Conversion::writerURL(const QUrl& destination) const
{
    const bool isInput = std::any_of(m_files.cbegin(), m_files.cend(), [&](const std::shared_ptr<MediaFile>& file) {
        return file && file->url() == destination;
    });
    if (isInput || !destination.isLocalFile())
        return destination;
    return QUrl::fromLocalFile(OutputWorkFolder::writerPath(m_workKey, destination.toLocalFile()));
}

QUrl Conversion::handedWriterURL(const QUrl& destination) const
{
    const QUrl writer = writerURL(destination);
    if (writer == destination)
        return writer;
    return QUrl::fromLocalFile(OutputWorkFolder::handedWriterPath(m_workKey, destination.toLocalFile()));
}

QList<int> Conversion::handedDescriptors() const
{
    QList<int> handed = m_sourcePins ? m_sourcePins->descriptors() : QList<int>();
    if (m_workFolder)
        handed += m_workFolder->descriptors();
    return handed;
}

QUrl Conversion::readerURL(const MediaFile& file) const
{
    return m_sourcePins ? QUrl::fromLocalFile(m_sourcePins->readerPath(file)) : file.url();
}

bool Conversion::destinationIsInput() const
{
    return std::any_of(m_files.cbegin(), m_files.cend(), [&](const std::shared_ptr<MediaFile>& file) {
        return file && file->url() == m_destinationURL;
    });
}
