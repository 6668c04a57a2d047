/*
 * Runs a conversion request as a coroutine and answers the queries for the presets and custom
 * groups it can be given. perform() resolves the preset, filters the inputs, has _files()
 * recognise them, checks that preset and files fit together, applies the crop and passes the files
 * to _run(). A check that fails throws, and the exception reaches whoever awaits the task. The
 * crop is set on the media file objects themselves, so _run() gets it with the files.
 */
#include "Talvo_4/ConvertFilesIntent.h"

#include "TalvoKit/MediaFile+Factory.h"
#include "TalvoKit/MediaFile.h"
#include "TalvoKit/PictureFile.h"
#include "TalvoKit/Preset.h"
#include "TalvoKit/PresetRegistry.h"
#include "TalvoKit/SettingsManager+TalvoKit.h"
#include "TalvoKit/VideoFile.h"

#include "HVCore/HVBundle.h"
#include "HVCore/HVLog.h"
#include "HVCore/Localized.h"

#include <QFileInfo>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

// MARK: - Entities and queries

ConvertFilesIntent::PresetWrapper ConvertFilesIntent::PresetWrapper::from(const Preset& preset)
{
    // The wrapper carries no pointer to the preset. PresetQuery::entities() matches by the id,
    // while perform() looks the preset up by the name, so both have to be filled in.
    return PresetWrapper{preset.id(), preset.name()};
}

// The result follows the registry's order, not that of the identifiers. An unknown identifier is
// left out without an error, and one given twice still yields a single wrapper for its preset.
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

// Filters what suggestedEntities() offers, so a group that is not suggested there cannot be found
// by its identifier either.
QList<ConvertFilesIntent::CustomGroupWrapper> ConvertFilesIntent::CustomGroupQuery::entities(const QStringList& identifiers)
{
    QList<CustomGroupWrapper> wrappers;
    for (const CustomGroupWrapper& wrapper : suggestedEntities()) {
        if (identifiers.contains(wrapper.id))
            wrappers.append(wrapper);
    }
    return wrappers;
}

QList<ConvertFilesIntent::CustomGroupWrapper> ConvertFilesIntent::CustomGroupQuery::suggestedEntities()
{
    // Stand-in until the kit's custom-group registry lands: no saved groups.
    return {};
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
    // Reached only by a value outside the enumeration; it gets the same text as conversionFailed.
    return text("The conversion failed for an unknown reason.");
}

QString ConvertFilesIntent::ManualStartRequiredError::errorDescription() const
{
    return text("ManualStartRequired");
}

// MARK: - Running

ConvertFilesIntent::ConvertFilesIntent(Parameters parameters, RunOptions options, QObject* parent)
    : QObject(parent), m_parameters(std::move(parameters)), m_options(options)
{
}

ConvertFilesIntent::~ConvertFilesIntent() = default;

QCoro::Task<QList<QUrl>> ConvertFilesIntent::perform()
{
    // The intent may be destroyed while the coroutine waits for the files. `this` would then
    // dangle, so the pointer is tested before a member is used again.
    QPointer<ConvertFilesIntent> self(this);

    // 1. The preset, by its exact name: the first of the registry's order.
    Preset* preset = PresetRegistry::shared().presetNamed(m_parameters.preset.name);
    if (!preset)
        throw IntentHandlingError(IntentHandlingError::Kind::presetNotFound);
    // The preset can also be deleted during the wait; the plain `preset` pointer may be used
    // afterwards only because this guard is tested first.
    QPointer<Preset> presetGuard(preset);

    // 2. The input URLs; entries without a file URL are skipped.
    QList<QUrl> urls;
    for (const IntentFile& file : std::as_const(m_parameters.inputFiles)) {
        // The optional is tested before it is dereferenced. A web address is skipped here just
        // like a missing URL, and the request fails only if no entry is left.
        if (file.fileURL && file.fileURL->isValid() && file.fileURL->isLocalFile())
            urls.append(*file.fileURL);
    }
    if (urls.isEmpty())
        throw IntentHandlingError(IntentHandlingError::Kind::noValidInputFiles);

    // 4. The media files.
    auto making = _files(urls);
    QList<std::shared_ptr<MediaFile>> files = co_await making;
    // A vanished intent or preset ends the task with an empty list instead of an error, so an
    // empty result does not prove that files were converted.
    if (!self || !presetGuard)
        co_return {};

    // 5. One kind for all of them (audio mixed with video counts as audio).
    QList<const MediaFile*> plainFiles;
    // These pointers are borrowed. They stay valid because `files` lives in the coroutine and
    // shares ownership of the objects.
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
        // Both sides must be at least 1: a crop of 640 by 0 is passed over and the files go on
        // uncropped, without an error. The position is not checked here.
        const Crop crop(m_parameters.cropX, m_parameters.cropY, m_parameters.cropWidth, m_parameters.cropHeight);
        for (const std::shared_ptr<MediaFile>& file : std::as_const(files)) {
            // The cast gives null for files of another class, so an audio file passes both loops
            // unchanged.
            if (auto* video = qobject_cast<VideoFile*>(file.get()))
                video->setCrop(crop);
        }
        for (const std::shared_ptr<MediaFile>& file : std::as_const(files)) {
            if (auto* picture = qobject_cast<PictureFile*>(file.get()))
                picture->setCrop(crop);
        }
    }

    // Either the option or the setting is enough to go on; the error is thrown when both are off.
    // By then the files have been recognised and cropped, but _run() has not been called.
    if (!m_options.waitsForManualStart && !TalvoKitSettings::kit().automaticallyStartConversionsFromExternalSources())
        throw ManualStartRequiredError();

    auto running = _run(files);
    co_return co_await running;
}

// The list is taken by value because a reference could dangle once the coroutine is suspended.
// Files are recognised one after another, so the result keeps the order of the URLs, and an
// exception from one of them ends the task without a partial list.
QCoro::Task<QList<std::shared_ptr<MediaFile>>> ConvertFilesIntent::_files(QList<QUrl> urls)
{
    QList<std::shared_ptr<MediaFile>> files;
    for (const QUrl& url : std::as_const(urls)) {
        if (QFileInfo(url.toLocalFile()).isDir()) {
            // Stand-in until the kit's batch processor lands: folders are
            // not expanded.
            continue;
        }
        auto recognising = MediaFileFactory::mediaFile(url, MediaFileFactory::Options{});
        std::unique_ptr<MediaFile> file = co_await recognising;
        // Ownership becomes shared here, so that the list can be copied into other coroutines and
        // members while the files stay the same objects.
        files.append(std::shared_ptr<MediaFile>(std::move(file)));
    }
    co_return files;
}

QCoro::Task<QList<QUrl>> ConvertFilesIntent::_run(QList<std::shared_ptr<MediaFile>> files)
{
    // Stand-in until the kit's conversion groups and queue land.
    m_mediaFiles = files;
    throw IntentHandlingError(IntentHandlingError::Kind::conversionFailed);
    co_return {};
}

QList<QUrl> ConvertFilesIntent::completionResult()
{
    return {};
}

void ConvertFilesIntent::cancel()
{
    m_isCancelled = true;
}
