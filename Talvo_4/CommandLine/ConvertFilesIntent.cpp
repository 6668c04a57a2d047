#include "Talvo_4/CommandLine/ConvertFilesIntent.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Queue/DestinationManager.h"
#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <QCoroSignal>

#include <functional>
#include <stop_token>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// The file a path names, links and "." or ".." followed; the path itself
// when it names nothing (any more).
QString identity(const QUrl& url)
{
    const QString canonical = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : canonical;
}

} // namespace

// MARK: - Entities and queries

ConvertFilesIntent::PresetWrapper ConvertFilesIntent::PresetWrapper::from(const Preset& preset)
{
    return PresetWrapper{preset.id(), preset.name()};
}

QList<ConvertFilesIntent::PresetWrapper> ConvertFilesIntent::PresetQuery::entities(const QStringList& identifiers)
{
    QList<PresetWrapper> wrappers;
    for (const Preset* preset : PresetRegistry::shared().availablePresets()) {
        if (identifiers.contains(preset->id()))
            wrappers.append(PresetWrapper::from(*preset));
    }
    return wrappers;
}

QList<ConvertFilesIntent::PresetWrapper> ConvertFilesIntent::PresetQuery::suggestedEntities()
{
    QList<PresetWrapper> wrappers;
    const QList<Preset*> presets = PresetRegistry::shared().sortedPresets();
    for (const Preset* preset : presets)
        wrappers.append(PresetWrapper::from(*preset));
    return wrappers;
}

QList<ConvertFilesIntent::CustomGroupWrapper> ConvertFilesIntent::CustomGroupQuery::entities(const QStringList& identifiers)
{
    QList<CustomGroupWrapper> wrappers;
    const QList<CustomGroup*> groups = CustomGroupRegistry::shared().sortedGroups();
    for (const CustomGroup* group : groups) {
        if (identifiers.contains(group->id()))
            wrappers.append(CustomGroupWrapper{group->id(), group->name()});
    }
    return wrappers;
}

QList<ConvertFilesIntent::CustomGroupWrapper> ConvertFilesIntent::CustomGroupQuery::suggestedEntities()
{
    QList<CustomGroupWrapper> wrappers;
    const QList<CustomGroup*> groups = CustomGroupRegistry::shared().sortedGroups();
    for (const CustomGroup* group : groups)
        wrappers.append(CustomGroupWrapper{group->id(), group->name()});
    return wrappers;
}

// MARK: - Errors

QString ConvertFilesIntent::IntentHandlingError::errorDescription() const
{
    switch (m_kind) {
    case Kind::presetNotFound:
        return text("The selected preset could not be found.");
    case Kind::noValidInputFiles:
        return text("No valid input files were found.");
    case Kind::heterogeneousFiles:
        return text("The input files contain different file types. Please ensure all files have the same file type "
                    "before trying again.");
    case Kind::differentPresetType:
        return text("The selected preset is not compatible with the input files.");
    case Kind::conversionFailed:
        return text("The conversion failed for an unknown reason.");
    }
    return text("The conversion failed for an unknown reason.");
}

ConvertFilesIntent::NoMediaFilesError::NoMediaFilesError(QStringList folderNames)
    : m_folderNames(std::move(folderNames))
{
}

QString ConvertFilesIntent::NoMediaFilesError::errorDescription() const
{
    QStringList quoted;
    for (const QString& name : m_folderNames)
        quoted.append(QLatin1Char('\'') + name + QLatin1Char('\''));
    return Localized(QStringLiteral("No media files were found in %@."), {quoted.join(QStringLiteral(", "))},
                     HVBundle::main());
}

QString ConvertFilesIntent::ManualStartRequiredError::errorDescription() const
{
    return text("ManualStartRequired");
}

// MARK: - Running

ConvertFilesIntent::ConvertFilesIntent(Parameters parameters, QObject* parent)
    : ConvertFilesIntent(std::move(parameters), RunOptions(), parent)
{
}

ConvertFilesIntent::ConvertFilesIntent(Parameters parameters, RunOptions options, QObject* parent)
    : QObject(parent), m_parameters(std::move(parameters)), m_options(options)
{
}

ConvertFilesIntent::~ConvertFilesIntent()
{
    // A reading of a run that goes away ends with what it had read.
    m_stop.request_stop();
}

QCoro::Task<QList<QUrl>> ConvertFilesIntent::perform()
{
    const QPointer<ConvertFilesIntent> self(this);

    // 1. The preset, by its exact name: the first of the registry's order.
    const QPointer<Preset> preset = PresetRegistry::shared().presetNamed(m_parameters.preset.name);
    if (!preset)
        throw IntentHandlingError(IntentHandlingError::Kind::presetNotFound);

    // 2. The input URLs; entries without a file URL are skipped.
    QList<QUrl> urls;
    for (const IntentFile& file : std::as_const(m_parameters.inputFiles)) {
        if (file.fileURL && file.fileURL->isValid() && file.fileURL->isLocalFile())
            urls.append(*file.fileURL);
    }
    if (urls.isEmpty())
        throw IntentHandlingError(IntentHandlingError::Kind::noValidInputFiles);

    // 3. The custom group, when one of that identifier is still stored.
    QPointer<CustomGroup> customGroup;
    if (m_parameters.customGroup) {
        const QList<CustomGroup*> groups = CustomGroupRegistry::shared().customGroups();
        for (CustomGroup* candidate : groups) {
            if (candidate->id() == m_parameters.customGroup->id) {
                customGroup = candidate;
                break;
            }
        }
        if (!customGroup)
            HVLog([&] { return QStringLiteral("No custom group has the id ") + m_parameters.customGroup->id; });
    }

    // 4. The media files.
    auto making = _files(urls);
    QList<std::shared_ptr<MediaFile>> files = co_await making;
    // A run cancelled while its files were read adds nothing to the queue.
    if (!self || !preset || m_isCancelled)
        throw IntentHandlingError(IntentHandlingError::Kind::conversionFailed);
    // Folders without a single media file: what failed in them, else that
    // there was nothing (not that the files were of different kinds).
    if (files.isEmpty()) {
        if (!m_recognitionFailures.isEmpty())
            throw m_recognitionFailures.constFirst();
        QStringList folders;
        for (const QUrl& url : std::as_const(urls))
            folders.append(QFileInfo(url.toLocalFile()).fileName());
        throw NoMediaFilesError(folders);
    }
    // A file named more than once (the same path twice, through a link, or
    // in a folder given beside it) is converted once: the first time it
    // came.
    {
        QHash<QString, QString> firstNames;
        QSet<QString> repeated;
        files.removeIf([&](const std::shared_ptr<MediaFile>& file) {
            const QString key = identity(file->url());
            if (!firstNames.contains(key)) {
                firstNames.insert(key, QFileInfo(file->url().toLocalFile()).fileName());
                return false;
            }
            if (!repeated.contains(key)) {
                repeated.insert(key);
                m_repeatedFileNames.append(firstNames.value(key));
            }
            return true;
        });
    }

    // 5. One kind for all of them (audio mixed with video counts as audio).
    QList<const MediaFile*> plainFiles;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(files))
        plainFiles.append(file.get());
    const MediaFile::FileType kind = commonBaseType(plainFiles);
    if (kind == MediaFile::FileType::none)
        throw IntentHandlingError(IntentHandlingError::Kind::heterogeneousFiles);

    // 6. A preset of that kind.
    if (!preset->canHandleMedia(kind))
        throw IntentHandlingError(IntentHandlingError::Kind::differentPresetType);

    // 7. The crop, on every video and then every picture file.
    if (m_parameters.crop && m_parameters.cropWidth >= 1 && m_parameters.cropHeight >= 1) {
        const Crop crop(m_parameters.cropX, m_parameters.cropY, m_parameters.cropWidth, m_parameters.cropHeight);
        for (const std::shared_ptr<MediaFile>& file : std::as_const(files)) {
            if (auto* video = qobject_cast<VideoFile*>(file.get()))
                video->setCrop(crop);
        }
        for (const std::shared_ptr<MediaFile>& file : std::as_const(files)) {
            if (auto* picture = qobject_cast<PictureFile*>(file.get()))
                picture->setCrop(crop);
        }
    }

    // Nobody would start a group that the kit does not start on its own.
    if (!m_options.waitsForManualStart && !TalvoKitSettings::kit().automaticallyStartConversionsFromExternalSources())
        throw ManualStartRequiredError();

    // 8. The group; a batch name counts only when it is not empty. 9. The
    // chosen preset replaces the one a custom group brought along.
    const std::optional<QString> batchName =
        m_parameters.batchName && !m_parameters.batchName->isEmpty() ? m_parameters.batchName : std::nullopt;
    const std::shared_ptr<ConversionGroup> group = Intake::presetGroup(*preset, customGroup.data(), batchName, kind);

    // 10.
    auto running = _run(group, files);
    co_return co_await running;
}

QCoro::Task<QList<std::shared_ptr<MediaFile>>> ConvertFilesIntent::_files(QList<QUrl> urls)
{
    // The first failure in input order ends the reading, as a cancel of the
    // run does.
    const QPointer<ConvertFilesIntent> self(this);
    auto reading = Intake::read(std::move(urls), m_stop.get_token());
    Intake::Reading read = co_await reading;
    if (self)
        m_recognitionFailures += read.folderFailures;
    co_return read.files;
}

QCoro::Task<QList<QUrl>> ConvertFilesIntent::_run(std::shared_ptr<ConversionGroup> group,
                                                  QList<std::shared_ptr<MediaFile>> files)
{
    const QPointer<ConvertFilesIntent> self(this);
    m_group = group;
    m_mediaFiles = files;
    // The run's names are one batch, however its files start.
    const std::shared_ptr<void> batch = DestinationManager::batch();

    // 1. The completion handler; the group calls it once.
    const QPointer<ConvertFilesIntent> handlerTarget(this);
    group->appendIntentCompletionHandler([handlerTarget] {
        if (handlerTarget)
            handlerTarget->complete();
    });
    // 2. The destination, or none (also clearing one a reused group had).
    if (m_parameters.destination && m_parameters.destination->fileURL)
        group->setDestinationDirectoryURL(*m_parameters.destination->fileURL);
    else
        group->setDestinationDirectoryURL(std::nullopt);
    // 3. The files, which start the group when the kit allows it. A file
    // that cannot start fails the run with the kit's reason.
    connect(group.get(), &ConversionGroup::fileStartFailed, this, [this](MediaFile* file, const QString& reason) {
        failFile(file->url(), reason);
    });
    // 4. The group into the queue, once.
    IntakeRequest request;
    request.files = files;
    request.target = IntakeTarget::toGroup(group);
    request.addingMode = ConversionGroup::FileAddingMode::integration;
    auto taking = Intake::take(std::move(request));
    const IntakeReport report = co_await taking;
    if (!self)
        throw IntentHandlingError(IntentHandlingError::Kind::conversionFailed);
    // What the queue left out fails the run with its reason, on standard error.
    for (const IntakeReport::Failure& failure : report.failures)
        failFile(failure.url, AlertError(failure.error).errorDescription());
    Q_EMIT filesEnqueued();

    if (!m_isCompleted) {
        auto waiting = qCoro(this, &ConvertFilesIntent::completed);
        co_await waiting;
    }
    if (!self)
        throw IntentHandlingError(IntentHandlingError::Kind::conversionFailed);
    if (m_failure)
        throw *m_failure;
    co_return m_result;
}

void ConvertFilesIntent::complete()
{
    if (m_isCompleted)
        return;
    m_isCompleted = true;
    // Only the action's own files count.
    const bool anyFailed = !m_failureReasons.isEmpty()
                           || std::any_of(m_mediaFiles.cbegin(), m_mediaFiles.cend(), [](const auto& file) {
                                  const std::shared_ptr<Conversion> conversion = file->conversion();
                                  return conversion && conversion->error();
                              });
    if (anyFailed || m_isCancelled) {
        m_failure = IntentHandlingError(IntentHandlingError::Kind::conversionFailed);
    } else {
        for (const std::shared_ptr<MediaFile>& file : std::as_const(m_mediaFiles)) {
            if (const std::shared_ptr<Conversion> conversion = file->conversion())
                m_result.append(conversion->destinationURL());
        }
    }
    Q_EMIT completed();
}

bool ConvertFilesIntent::hasUnfinishedConversions() const
{
    return std::any_of(m_mediaFiles.cbegin(), m_mediaFiles.cend(), [](const auto& file) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        return conversion && conversion->state() != Conversion::State::finished;
    });
}

std::optional<QString> ConvertFilesIntent::failureReason(const MediaFile& file) const
{
    const auto found = m_failureReasons.constFind(&file);
    if (found == m_failureReasons.constEnd())
        return std::nullopt;
    return *found;
}

void ConvertFilesIntent::failFile(const QUrl& url, const QString& reason)
{
    const auto found = std::find_if(m_mediaFiles.cbegin(), m_mediaFiles.cend(),
                                    [&](const auto& file) { return file->url() == url; });
    if (found == m_mediaFiles.cend())
        return;
    const std::shared_ptr<MediaFile> file = *found;
    if (!m_failureReasons.contains(file.get()))
        m_failureReasons.insert(file.get(), reason);
    HVLog([&] { return QStringLiteral("Giving up ") + file->description() + QStringLiteral(": ") + reason; });
    const std::shared_ptr<Conversion> conversion = file->conversion();
    const bool running = conversion && conversion->state() != Conversion::State::waitingToStart
                         && conversion->state() != Conversion::State::finished;
    if (!running && m_group && m_group->contains(*file))
        m_group->removeFiles({file.get()});
    // The group calls the run's completion only when a conversion ends; a
    // file given up last ends the run here.
    const bool settled = std::all_of(m_mediaFiles.cbegin(), m_mediaFiles.cend(), [this](const auto& each) {
        const std::shared_ptr<Conversion> eachConversion = each->conversion();
        if (eachConversion && eachConversion->state() == Conversion::State::finished)
            return true;
        return m_failureReasons.contains(each.get()) && !(m_group && m_group->contains(*each));
    });
    if (m_group && !m_isCompleted && settled)
        complete();
}

void ConvertFilesIntent::cancel()
{
    m_isCancelled = true;
    m_stop.request_stop();
    QList<const MediaFile*> waiting;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_mediaFiles)) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion || conversion->state() == Conversion::State::waitingToStart)
            waiting.append(file.get());
        else if (conversion->state() != Conversion::State::finished)
            conversion->cancelAtAnyStage();
    }
    // A file that never started is taken out; its group stops what it made.
    if (m_group && !waiting.isEmpty())
        m_group->removeFiles(waiting);
    if (m_group && !m_isCompleted && !hasUnfinishedConversions())
        complete();
}
