#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Arguments/OutputFolder.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/OutputVerification.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Conversion/SourcePins.h"
#include "TalvoKit/Media/URL+Hidden.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Metadata/Metadata.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Platform/ExtendedAttributes.h"
#include "TalvoKit/Platform/Workspace.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "Spawnery/Spawnery+Queue.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {

QString errorText(const std::exception& error)
{
    if (const auto* hvError = dynamic_cast<const HVError*>(&error))
        return hvError->errorDescription();
    return QString::fromUtf8(error.what());
}

// The conversions counted and not yet in the settings.
qint64& unsavedPerformedConversions()
{
    static qint64 count = 0;
    return count;
}

// Every encoder run that succeeded counts, also one whose output was then
// cancelled while its metadata was written. Counted after the metadata, and
// saved a quarter of a second after the first count that is not saved yet:
// the settings file is written and synced to disk, which should not hold up
// the copy nor the next conversion's start, and a batch of thousands writes
// it a few times a second rather than once a picture.
void countPerformedConversion()
{
    if (unsavedPerformedConversions()++ > 0)
        return;
    static const bool savedAtExit = [] {
        qAddPostRoutine(&Conversion::savePerformedConversions);
        return true;
    }();
    Q_UNUSED(savedAtExit);
    QTimer::singleShot(250, QCoreApplication::instance(), &Conversion::savePerformedConversions);
}

// The folder as it is reached, its links followed: an output's folder is
// named so already, a source's may be named through a link.
QString folderOf(const QUrl& url)
{
    const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return resolved.isEmpty() ? folder : resolved;
}

// An original that stays, and why.
QString keptOriginal(const QUrl& url, const QString& cause)
{
    return Localized(QStringLiteral("The original “%@” was kept: %@"), {url.fileName(), cause}, HV::Bundle::talvoKit());
}

} // namespace

void Conversion::savePerformedConversions()
{
    const qint64 count = std::exchange(unsavedPerformedConversions(), 0);
    if (count == 0)
        return;
    TalvoKitSettings counter(SettingsManager::shared());
    counter.setNumberOfConversionsPerformed(counter.numberOfConversionsPerformed() + count);
}

QCoro::Task<> Conversion::callCallbackURL(QUrl url)
{
    try {
        auto opening = Workspace::open(url);
        co_await opening;
    } catch (const std::exception& error) {
        HVLog(QStringLiteral("Failed to call callback URL: ") + errorText(error));
    }
}

QCoro::Task<> Conversion::_copyMetadataAndFinalize()
{
    const QPointer<Conversion> self(this);
    HVLog([&] { return QStringLiteral("Will be copying metadata for ") + m_destinationURL.fileName() + QLatin1Char('.'); });
    // Written on the work file, before the output reaches its name.
    const QUrl output = writerURL();
    const std::shared_ptr<MediaFile> first = m_files.constFirst();
    // No other conversion runs, waits or is on its way (one that is still
    // being made or has yet to reach the queue counts): this copy is the
    // last one in sight, and the workers it will not use end while it runs;
    // the one it uses ends once it has answered, while the output is
    // finished. A batch whose conversions end faster than the next ones
    // reach the queue keeps its workers.
    const auto lastInSight = [this, queue = m_task->queue()] {
        // The slot this conversion holds until it is finished is not another's.
        const qsizetype others = queue ? queue->activeTaskCount() - (m_task->holdsQueueSlot() ? 1 : 0) : 0;
        return queue && queue->waitingTaskCount() == 0 && others == 0 && !Conversion::othersInSight(this);
    };
    if (lastInSight())
        MetadataManager::shared().stopIdleWorkers(1);
    // A writer that saved the output anew under its private name left it
    // beside the file the kit made: the metadata goes onto that file.
    if (std::optional<QString> unadopted = _adoptRewrittenOutput()) {
        auto failing = _failFinishing(std::move(*unadopted));
        co_await failing;
        co_return;
    }
    try {
        if (destinationIsInput()) {
            // Written over the input: its metadata is its own already.
        } else if (const std::shared_ptr<Metadata> edited = first->metadata()) {
            // The user's own metadata is written whatever the preset says.
            auto writing = MetadataManager::shared().writeMetadata(*edited, {}, output);
            co_await writing;
        } else {
            auto copying =
                MetadataManager::shared().copyMetadata(first, output, m_preset->metadataCopyPreset(), readerURL(*first));
            co_await copying;
        }
    } catch (const std::exception& error) {
        HVLog(QStringLiteral("Failed to copy metadata: ") + errorText(error) + QLatin1Char('.'));
        // The output stands without it, and the user hears why; a copy
        // stopped with its conversion is said as a cancellation below.
        if (self && !dynamic_cast<const Spawnery::CancellationError*>(&error))
            m_metadataNotCopied = Localized(QStringLiteral("The metadata of “%@” was not copied: %@"),
                                            {first->url().fileName(), errorText(error)}, HV::Bundle::talvoKit());
    }
    if (!self)
        co_return;
    m_metadataWorkerReservation.reset();
    if (lastInSight())
        MetadataManager::shared().stopIdleWorkers(0);
    // Read back as it stands, metadata and all, before anything counts on it
    // (ExifTool writes its file anew). A check that cannot be made counts as
    // a broken output.
    std::optional<QString> problem = m_isCancelled ? std::nullopt : _adoptRewrittenOutput();
    std::optional<QString> uncheckable;
    try {
        if (!problem && !m_isCancelled) {
            auto verifying = _verifyOutput();
            problem = co_await verifying;
        }
    } catch (const std::exception& error) {
        uncheckable = errorText(error);
    }
    if (!self)
        co_return;
    if (uncheckable) {
        HVLog(QStringLiteral("Verifying the output of ") + description() + QStringLiteral(" failed: ") + *uncheckable);
        problem = Localized(QStringLiteral("“%@” could not be checked: %@"), {m_destinationURL.fileName(), *uncheckable},
                            HV::Bundle::talvoKit());
    }
    if (m_isCancelled) {
        // Cancelled while the metadata was written: the output goes and the
        // originals stay, as for any cancelled conversion.
        HVLog(QStringLiteral("Cancelled while updating the metadata of ") + m_destinationURL.fileName()
              + QLatin1Char('.'));
        countPerformedConversion();
        _removeDestination();
        setUserPresentableError(std::nullopt);
        setError(ConversionError(m_preset, m_files, m_task->arguments(), QString(),
                                 Spawnery::ExecutionError::userCancelled));
        setProgress({Localized(QStringLiteral("Cancelled."), HV::Bundle::talvoKit()), 1.0});
        setState(State::finished);
        co_return;
    }
    if (problem) {
        // A broken output goes, and the originals stay.
        auto failing = _failFinishing(*problem);
        co_await failing;
        co_return;
    }
    // A step of the finishing that throws fails the conversion in words: the
    // work file goes, the originals stay and the slot is handed on. Once the
    // conversion has finished there is nothing left to undo.
    std::optional<QString> unfinished;
    try {
        _finalize();
    } catch (const std::exception& error) {
        HVLog(QStringLiteral("Finishing ") + description() + QStringLiteral(" failed: ") + errorText(error));
        if (m_state != State::finished)
            unfinished = Localized(QStringLiteral("“%@” could not be finished: %@"),
                                   {m_destinationURL.fileName(), errorText(error)}, HV::Bundle::talvoKit());
    }
    if (unfinished) {
        auto failing = _failFinishing(*unfinished);
        co_await failing;
    }
}

std::optional<QString> Conversion::_adoptRewrittenOutput()
{
    if (!m_workFolder)
        return std::nullopt;
    try {
        m_workFolder->adoptRewrittenOutput();
    } catch (const HVError& error) {
        return error.errorDescription();
    }
    return std::nullopt;
}

std::optional<QString> Conversion::_commitOutput()
{
    if (!m_workFolder)
        return std::nullopt;
    try {
        // A folder output replaces only an earlier output of the preset's
        // own (or the reserved empty file), never what the user put there.
        const OutputFolder::OwnEntry ownEntries = m_preset->outputFolderEntries();
        if (ownEntries)
            OutputFolder::clear(m_destinationURL.toLocalFile(), ownEntries);
        m_workFolder->commit(bool(ownEntries));
    } catch (const HVError& error) {
        return error.errorDescription();
    }
    m_workFolder.reset();
    return std::nullopt;
}

QCoro::Task<> Conversion::_failFinishing(QString cause)
{
    HVLog(QStringLiteral("The output of ") + description() + QStringLiteral(" is not kept: ") + cause);
    // An output its writers could not reach is said so, not as missing.
    if (m_workFolder) {
        if (std::optional<QString> lost = m_workFolder->lostLinkText())
            cause = std::move(*lost);
    }
    _removeDestination();
    auto ending = _endUnsuccessfully(Spawnery::ExecutionError::generic, Spawnery::CustomError(std::move(cause)));
    co_await ending;
}

void Conversion::_prepareMetadataWorker()
{
    if (m_metadataWorkerReservation || destinationIsInput())
        return;
    // The copy's read of the source is sent now, while the encoder runs, so
    // that the copy finds it answered when the output is ready. A worker is
    // started for it only while there are fewer workers than conversions
    // running (the batch's first ones): later, one that has done an earlier
    // copy takes it, and no new worker takes processor time from the
    // encoders.
    const std::shared_ptr<MediaFile> first = m_files.constFirst();
    MetadataCopyPreset preset = m_preset->metadataCopyPreset();
    // The user's own metadata is written whatever the preset says, and
    // without reading the source.
    const bool edited = first->metadata() != nullptr;
    if (edited)
        preset.copyMetadata = true;
    m_metadataWorkerReservation =
        MetadataManager::shared().prepareCopy(readerURL(*first), writerURL(), preset, !edited);
}

void Conversion::_finalize()
{
    const TalvoKitSettings settings = TalvoKitSettings::kit();
    const std::shared_ptr<MediaFile> first = m_files.constFirst();

    _copyExtendedAttributes();

    // On the work file too, before it reaches its name.
    const QUrl output = writerURL();
    if (settings.preservesCreationDate()) {
        HVLog(QStringLiteral("Preserving creation date for file at ") + m_destinationURL.toString() + QLatin1Char('.'));
        // Linux file systems keep the birth time to themselves: the write is
        // refused and logged by the URL helper.
        HV::URL::setCreationDate(output, HV::URL::creationDate(readerURL(*first)));
    }
    if (settings.preservesModificationDate()) {
        HVLog(QStringLiteral("Preserving modification date for file at ") + m_destinationURL.toString()
              + QLatin1Char('.'));
        HV::URL::setModificationDate(output, HV::URL::modificationDate(readerURL(*first)));
    }
    // No more open than its sources (as a copy would be), before anyone
    // can reach it at its name.
    if (m_workFolder && m_sourcePins)
        m_workFolder->limitPermissions(m_sourcePins->permissions());
    // Only a whole output gets its name; the callback and the originals
    // come after.
    if (std::optional<QString> failure = _commitOutput()) {
        _failFinishing(std::move(*failure));
        return;
    }

    if (const std::optional<QUrl> callback = first->callbackURL()) {
        QVariantMap query;
        const QMap<QString, QString> existing = HV::URL::queryDictionary(*callback);
        for (auto entry = existing.cbegin(); entry != existing.cend(); ++entry)
            query.insert(entry.key(), entry.value());
        query.insert(QStringLiteral("success"), QStringLiteral("true"));
        query.insert(QStringLiteral("file"), m_destinationURL.toLocalFile());
        const QUrl url = HV::URL::updatingQuery(*callback, query);
        HVLog(QStringLiteral("Calling callback URL ") + url.toString());
        callCallbackURL(url);
    }

    if (const auto* helper = qobject_cast<const TalvoToolsConversion*>(m_task.get()))
        m_madeSmaller = helper->madeSmaller();
    if (settings.removeOriginalSubtitleFiles())
        removeOriginalSubtitleFiles();
    removeOriginals();

    countPerformedConversion();
    const QString completed = Localized(QStringLiteral("Completed."), HV::Bundle::talvoKit());
    setProgress({m_madeSmaller ? completed + u' ' + *m_madeSmaller : completed, 1.0});
    setState(State::finished);
    HVLog(QStringLiteral("Done finalizing conversion ") + description());
    HVLog(QStringLiteral("Is destination hidden: ")
          + (HV::URL::isHidden(m_destinationURL) ? QStringLiteral("true") : QStringLiteral("false")));
}

void Conversion::_copyExtendedAttributes()
{
    HVLog(QStringLiteral("Copying extended attributes for file at ") + m_destinationURL.toString());
    const QUrl source = readerURL(*m_files.constFirst());
    try {
        const QList<ExtendedAttributes::Attribute> attributes = ExtendedAttributes::userAttributes(source.toLocalFile());
        // Read the output's too, so that a missing output is reported; its
        // own attributes stay when the source has none.
        const QString output = writerURL().toLocalFile();
        ExtendedAttributes::userAttributes(output);
        ExtendedAttributes::setAttributes(output, attributes);
    } catch (const HVError& error) {
        HVLog(QStringLiteral("Failed to copy extended attributes from ") + source.toString() + QStringLiteral(" to ")
              + m_destinationURL.toString() + QStringLiteral(": ") + error.errorDescription());
    }
}

void Conversion::removeOriginalSubtitleFiles()
{
    QList<QUrl> urls;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        const auto video = std::dynamic_pointer_cast<VideoFile>(file);
        if (!video)
            continue;
        for (const VideoFile::SubtitleSource& source : video->subtitles()) {
            if (source.isFile())
                urls.append(source.sourceFile()->url());
        }
    }
    if (urls.isEmpty())
        return;
    HVLog("Removing original subtitles files as the user wishes so.");
    for (const QUrl& url : std::as_const(urls)) {
        try {
            TalvoKitSettings::kit().removeOriginalSubtitleFilesAction().perform(url);
        } catch (const std::exception& error) {
            HVLog(QStringLiteral("Failed to remove file at ") + url.toString() + QStringLiteral(": ") + errorText(error));
        }
    }
}

void Conversion::removeOriginals()
{
    bool anyMarked = false;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files))
        anyMarked = anyMarked || file->removeOriginalAfterConversion();
    if (!anyMarked)
        return;
    HVLog("Moving original files to Trash or deleting as the user or integration wishes so.");
    const bool includePresetName = TalvoKitSettings::kit().includePresetNameInFileName();
    // Each original that stays, said to the user with its cause.
    QStringList kept;
    const auto sayKept = qScopeGuard([&] {
        if (!kept.isEmpty())
            m_keptOriginals = kept.join(u' ');
    });

    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        if (!file->removeOriginalAfterConversion())
            continue;
        const QUrl url = file->url();
        // The output written over its input is never removed as an original.
        if (url == m_destinationURL) {
            HVLog(QStringLiteral("Keeping ") + url.toString() + QStringLiteral(": the conversion wrote over it."));
            continue;
        }

        // Still the input of another job of the group that has not finished?
        bool heldBack = false;
        if (const MediaFileGroup* group = file->group()) {
            for (const std::shared_ptr<MediaFile>& other : group->groupFiles()) {
                if (!other || other.get() == file.get() || other->url() != url)
                    continue;
                const std::shared_ptr<Conversion> otherConversion = other->conversion();
                if (!otherConversion || otherConversion->state() != State::finished) {
                    HVLog(QStringLiteral("Ignoring move of file ") + url.toString()
                          + QStringLiteral(" to Trash as it's still input of ") + other->description());
                    heldBack = true;
                    break;
                }
            }
        }
        if (heldBack)
            continue;

        // An output the helper made smaller than asked holds less than its
        // original: the original stays.
        if (m_madeSmaller) {
            HVLog(QStringLiteral("Keeping the original file at ") + url.toString() + QStringLiteral(" as the output ")
                  + m_destinationURL.toString() + QStringLiteral(" was made smaller than it."));
            kept.append(keptOriginal(url, Localized(QStringLiteral("its output was made smaller."), HV::Bundle::talvoKit())));
            continue;
        }

        // An output without the metadata that was to be copied onto it
        // lacks what its original may alone still hold (a photo's dates and
        // places): the original stays.
        if (m_metadataNotCopied) {
            HVLog(QStringLiteral("Keeping the original file at ") + url.toString() + QStringLiteral(" as the metadata of ")
                  + m_destinationURL.toString() + QStringLiteral(" was not copied."));
            kept.append(keptOriginal(url, Localized(QStringLiteral("its output lacks its metadata."), HV::Bundle::talvoKit())));
            continue;
        }

        // The original goes only when the output the check passed is there
        // to replace it, as the check found it (a folder output a folder).
        if (const std::optional<QString> problem =
                OutputVerification::problemAtName(m_destinationURL.toLocalFile(), outputExpectation())) {
            HVLog(QStringLiteral("Keeping the original file at ") + url.toString() + QStringLiteral(" as the output ")
                  + m_destinationURL.toString() + QStringLiteral(" is missing or cannot be read."));
            kept.append(keptOriginal(url, *problem));
            continue;
        }

        try {
            TalvoKitSettings::kit().removeOriginalFilesAction().perform(url);
        } catch (const std::exception& error) {
            HVLog(QStringLiteral("Failed to remove file at ") + url.toString() + QStringLiteral(": ") + errorText(error));
            kept.append(keptOriginal(url, errorText(error)));
        }

        // Take the freed place when the output is the same kind of file in
        // the same folder and keeps a generated name.
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion)
            continue;
        const QUrl destination = conversion->destinationURL();
        const bool sameExtension = QFileInfo(destination.toLocalFile()).suffix() == QFileInfo(url.toLocalFile()).suffix();
        if (!sameExtension || folderOf(destination) != folderOf(url) || file->customName() || includePresetName)
            continue;
        HVLog(QStringLiteral("Renaming ") + destination.toString() + QStringLiteral(" to ") + url.toString());
        QFile output(destination.toLocalFile());
        // Never over an existing item (the original, when its removal failed).
        if (QFileInfo::exists(url.toLocalFile()) || !output.rename(url.toLocalFile())) {
            const QString reason = QFileInfo::exists(url.toLocalFile()) ? QStringLiteral("The file already exists.")
                                                                         : output.errorString();
            HVLog(QStringLiteral("Failed to rename ") + destination.toString() + QStringLiteral(" to ") + url.toString()
                  + QStringLiteral(": ") + reason);
            continue;
        }
        conversion->setDestinationURL(url);
    }
}
