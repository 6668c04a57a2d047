#include "TalvoKit/Queue/ConversionGroup.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/AudioTracksDisabledWarningProcesser.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Foundation/SequenceExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/ScheduledTask.h"
#include "HVCore/Text/String+Compare.h"

#include <QFileInfo>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

const QString builtInPrefix = QStringLiteral("com.halvard.talvo");

bool isVideoPreset(const Preset* preset)
{
    return qobject_cast<const VideoPreset*>(preset) != nullptr;
}

bool sameFiles(const ConversionGroup::MediaFiles& left, const ConversionGroup::MediaFiles& right)
{
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin());
}

} // namespace

ConversionGroup::NoPresetSelectedError::NoPresetSelectedError()
    : HVError(Localized(QStringLiteral("No preset is selected."), HVBundle::main()))
{
}

std::optional<QString> ConversionGroup::NoPresetSelectedError::failureReason() const
{
    return Localized(QStringLiteral("Select a preset to be used for the conversion and try again."), HVBundle::main());
}

ConversionGroup::ConversionGroup(QString name, QString id) : m_id(std::move(id)), m_name(std::move(name))
{
    m_allowedPresetFilter = [](const Preset&) { return true; };
}

ConversionGroup::ConversionGroup(MediaFile::FileType type)
{
    m_allowedPresetFilter = [](const Preset&) { return true; };
    const HVBundle& bundle = HV::Bundle::talvoKit();
    switch (type) {
    case MediaFile::FileType::audio:
        m_name = Localized(QStringLiteral("Audio"), bundle);
        m_id = QStringLiteral("com.halvard.talvo.audio");
        break;
    case MediaFile::FileType::video:
        m_name = Localized(QStringLiteral("Video"), bundle);
        m_id = QStringLiteral("com.halvard.talvo.video");
        break;
    case MediaFile::FileType::picture:
        m_name = Localized(QStringLiteral("Images"), bundle);
        m_id = QStringLiteral("com.halvard.talvo.images");
        break;
    case MediaFile::FileType::pdf:
        m_name = QStringLiteral("PDF");
        m_id = QStringLiteral("com.halvard.talvo.pdf");
        break;
    case MediaFile::FileType::text:
        m_name = Localized(QStringLiteral("Text"), bundle);
        m_id = QStringLiteral("com.halvard.talvo.text");
        break;
    case MediaFile::FileType::none:
        HVFatalError(QString());
    }
}

ConversionGroup::~ConversionGroup()
{
    for (const QList<HV::Observable::Observation>& observations : std::as_const(_observationTokens)) {
        for (const HV::Observable::Observation& observation : observations)
            observation.cancel();
    }
}

std::shared_ptr<ConversionGroup> ConversionGroup::makeBuiltIn(MediaFile::FileType type)
{
    std::shared_ptr<ConversionGroup> group(new ConversionGroup(type));
    if (Preset* preset = PresetRegistry::shared().defaultPreset(type)) {
        group->setPreset(preset);
        group->modifyCustomizations(
            [&](GroupCustomizations& customizations) { customizations.featureSet = preset->customizableFeatureSet(); });
    }
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::audio()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::audio);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::video()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::video);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::images()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::picture);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::pdf()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::pdf);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::text()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::text);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::group(MediaFile::FileType type)
{
    switch (type) {
    case MediaFile::FileType::audio:
        return audio();
    case MediaFile::FileType::video:
        return video();
    case MediaFile::FileType::picture:
        return images();
    case MediaFile::FileType::pdf:
        return pdf();
    case MediaFile::FileType::text:
        return text();
    case MediaFile::FileType::none:
        break;
    }
    HVFatalError(QStringLiteral("Unsupported media group: ") + MediaFile::caseName(type));
}

bool ConversionGroup::isBuiltIn() const
{
    return m_id.startsWith(builtInPrefix);
}

void ConversionGroup::setName(const QString& name)
{
    if (isBuiltIn())
        HVFatalError(QStringLiteral("Cannot modify built-in group."));
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void ConversionGroup::setPreset(Preset* preset)
{
    Preset* const previous = m_preset.data();
    if (preset != previous) {
        m_preset = preset;
        Q_EMIT presetChanged();
    }
    afterPresetChange(previous);
}

void ConversionGroup::setCustomizations(GroupCustomizations customizations)
{
    if (!(customizations == m_customizations)) {
        m_customizations = std::move(customizations);
        Q_EMIT customizationsChanged();
    }
    afterCustomizationsChange();
}

void ConversionGroup::modifyCustomizations(const std::function<void(GroupCustomizations&)>& change)
{
    change(m_customizations);
    Q_EMIT customizationsChanged();
    afterCustomizationsChange();
}

void ConversionGroup::setDestinationDirectoryURL(std::optional<QUrl> url)
{
    if (url == m_destinationDirectoryURL)
        return;
    m_destinationDirectoryURL = std::move(url);
    Q_EMIT destinationDirectoryURLChanged();
}

void ConversionGroup::setUIState(UIState state)
{
    if (state == m_uiState)
        return;
    m_uiState = state;
    Q_EMIT uiStateChanged();
}

void ConversionGroup::setPresetUserSelectionAllowed(bool allowed)
{
    if (allowed == m_isPresetUserSelectionAllowed)
        return;
    m_isPresetUserSelectionAllowed = allowed;
    Q_EMIT isPresetUserSelectionAllowedChanged();
}

void ConversionGroup::setAllowedPresetFilter(std::function<bool(const Preset&)> filter)
{
    m_allowedPresetFilter = std::move(filter);
    Q_EMIT allowedPresetFilterChanged();
}

void ConversionGroup::setDelayedStartTask(std::shared_ptr<ScheduledTask> task)
{
    if (task == m_delayedStartTask)
        return;
    m_delayedStartTask = std::move(task);
    Q_EMIT delayedStartTaskChanged();
}

void ConversionGroup::setIntentCompletionHandlers(QList<std::function<void()>> handlers)
{
    m_intentCompletionHandlers = std::move(handlers);
    Q_EMIT intentCompletionHandlersChanged();
}

void ConversionGroup::appendIntentCompletionHandler(std::function<void()> handler)
{
    m_intentCompletionHandlers.append(std::move(handler));
    Q_EMIT intentCompletionHandlersChanged();
}

MediaFile::FileType ConversionGroup::commonType() const
{
    QList<const MediaFile*> files;
    for (const std::shared_ptr<MediaFile>& file : m_files)
        files.append(file.get());
    return commonBaseType(files);
}

bool ConversionGroup::contains(const MediaFile& file) const
{
    return std::any_of(m_files.begin(), m_files.end(),
                       [&](const std::shared_ptr<MediaFile>& candidate) { return candidate.get() == &file; });
}

void ConversionGroup::writeFiles(MediaFiles files)
{
    const MediaFiles previous = m_files;
    m_files = std::move(files);
    if (!sameFiles(previous, m_files))
        Q_EMIT filesChanged();
    afterFilesChange(previous);
}

void ConversionGroup::afterFilesChange(const MediaFiles& previous)
{
    if (previous.isEmpty() && !m_preset)
        setPreset(PresetRegistry::shared().defaultPreset(commonType()));
    if (m_files.isEmpty()) {
        setCustomizations(GroupCustomizations());
        if (m_preset) {
            Preset* const preset = m_preset.data();
            modifyCustomizations([&](GroupCustomizations& customizations) {
                customizations.featureSet = preset->customizableFeatureSet();
            });
        }
        if (isBuiltIn())
            setDestinationDirectoryURL(std::nullopt);
    }
    updateState();
}

void ConversionGroup::afterPresetChange(Preset* previous)
{
    Preset* const preset = m_preset.data();
    if (preset == nullptr)
        return;
    modifyCustomizations(
        [&](GroupCustomizations& customizations) { customizations.featureSet = preset->customizableFeatureSet(); });
    if (m_customizations.isStitching && !m_customizations.featureSet.contains(GroupCustomizations::Feature::stitching))
        modifyCustomizations([](GroupCustomizations& customizations) { customizations.isStitching = false; });
    if (isBuiltIn()) {
        const MediaFile::FileType type = commonType();
        HVLog([&] {
            return QStringLiteral("Setting preset ") + QString::fromLatin1(preset->metaObject()->className())
                   + QStringLiteral(" - ") + preset->id() + QStringLiteral(" for ") + MediaFile::caseName(type);
        });
        PresetRegistry::shared().setPresetIdentifier(preset->id(), type);
    }
    const MediaFiles files = m_files;
    if (isVideoPreset(preset)) {
        for (const std::shared_ptr<MediaFile>& file : files) {
            if (auto* video = qobject_cast<VideoFile*>(file.get()))
                selectVideoTrack(*video);
        }
    } else if (previous == nullptr || isVideoPreset(previous)) {
        for (const std::shared_ptr<MediaFile>& file : files) {
            if (auto* audioFile = qobject_cast<AudioFile*>(file.get()))
                limitAudioSources(*audioFile);
        }
    }
}

void ConversionGroup::afterCustomizationsChange()
{
    if (m_customizations.isStitching && !m_customizations.featureSet.contains(GroupCustomizations::Feature::stitching)) {
        m_customizations.isStitching = false;
        Q_EMIT customizationsChanged();
    }
    if (isVideoPreset(m_preset.data())) {
        const MediaFiles files = m_files;
        for (const std::shared_ptr<MediaFile>& file : files) {
            if (auto* video = qobject_cast<VideoFile*>(file.get()))
                selectVideoTrack(*video);
        }
    }
}

void ConversionGroup::limitAudioSources(AudioFile& file)
{
    if (isVideoPreset(m_preset.data()))
        return;
    const QList<AudioFile::AudioSource>& sources = file.audioSources();
    if (sources.size() <= 1)
        return;
    QList<AudioFile::AudioSource> enabled;
    for (const AudioFile::AudioSource& source : sources) {
        if (source.isEnabled())
            enabled.append(source);
    }
    if (enabled.size() <= 1)
        return;
    for (qsizetype index = 1; index < enabled.size(); ++index) {
        if (enabled[index].isTrack())
            enabled[index].sourceTrack()->setEnabled(false);
    }
    AudioTracksDisabledWarningProcesser::RequestPayload payload(this, &file);
    QTimer::singleShot(0, &AudioTracksDisabledWarningProcesser::shared(), [payload]() {
        [](AudioTracksDisabledWarningProcesser::RequestPayload request) -> QCoro::Task<> {
            auto asking = AudioTracksDisabledWarningProcesser::shared().requestUserInput(std::move(request));
            co_await asking;
        }(payload);
    });
}

void ConversionGroup::selectVideoTrack(VideoFile& file)
{
    if (file.videoTracks().size() < 2)
        return;
    auto* preset = qobject_cast<VideoPreset*>(m_preset.data());
    if (preset == nullptr)
        return;
    std::optional<Scaling> scaling = m_customizations.scaling;
    if (!scaling)
        scaling = preset->videoFormat().scaling();
    if (!scaling)
        return;
    const std::optional<ResolutionScaling> resolution = scaling->resolutionScaling();
    if (!resolution)
        return;
    for (const VideoTrack& track : file.videoTracks()) {
        if (track.resolution() == resolution->resolution()) {
            file.setSelectedVideoTrack(track);
            return;
        }
    }
    if (const std::optional<VideoTrack> largest = VideoTrack::largest(file.videoTracks()))
        file.setSelectedVideoTrack(*largest);
}

void ConversionGroup::assignDefaultPresetIfNeeded()
{
    if (m_preset)
        return;
    if (Preset* preset = PresetRegistry::shared().defaultPreset(commonType()))
        setPreset(preset);
}

void ConversionGroup::addFiles(const MediaFiles& files, FileAddingMode mode)
{
    writeFiles(m_files + files);
    const MediaFile::FileType type = commonType();
    if (m_preset && !m_preset->canHandleMedia(type))
        setPreset(PresetRegistry::shared().defaultPreset(type));
    for (const std::shared_ptr<MediaFile>& file : files) {
        file->setGroup(this);
        if (auto* audioFile = qobject_cast<AudioFile*>(file.get()))
            limitAudioSources(*audioFile);
        if (auto* video = qobject_cast<VideoFile*>(file.get()))
            selectVideoTrack(*video);
    }
    if (mode == FileAddingMode::integration && TalvoKitSettings::kit().automaticallyStartConversionsFromExternalSources()) {
        QStringList descriptions;
        for (const std::shared_ptr<MediaFile>& file : files)
            descriptions.append(file->description());
        const QPointer<ConversionGroup> self(this);
        QTimer::singleShot(0, this, [self, descriptions]() {
            [](QPointer<ConversionGroup> group, QStringList names) -> QCoro::Task<> {
                if (!group)
                    co_return;
                try {
                    auto starting = group->start();
                    co_await starting;
                } catch (const std::exception& error) {
                    const QString text = QString::fromUtf8(error.what());
                    HVLog([&] {
                        return QStringLiteral("Could not automatically start conversion of [")
                               + names.join(QStringLiteral(", ")) + QStringLiteral("]: ") + text;
                    });
                }
            }(self, descriptions);
        });
    }
}

void ConversionGroup::insertFile(std::shared_ptr<MediaFile> file, qsizetype index)
{
    file->setGroup(this);
    if (auto* audioFile = qobject_cast<AudioFile*>(file.get()))
        limitAudioSources(*audioFile);
    if (auto* video = qobject_cast<VideoFile*>(file.get()))
        selectVideoTrack(*video);
    MediaFiles files = m_files;
    files.insert(std::clamp<qsizetype>(index, 0, files.size()), std::move(file));
    writeFiles(std::move(files));
}

void ConversionGroup::move(const MediaFile& file, const MediaFile& target)
{
    auto indexOf = [&](const MediaFile& wanted) {
        for (qsizetype index = 0; index < m_files.size(); ++index) {
            if (m_files[index].get() == &wanted)
                return index;
        }
        return qsizetype(-1);
    };
    const qsizetype from = indexOf(file);
    const qsizetype to = indexOf(target);
    if (from < 0 || to < 0)
        HVFatalError(QString());
    MediaFiles files = m_files;
    if (from != to) {
        std::shared_ptr<MediaFile> moved = files.takeAt(from);
        if (to >= files.size())
            files.append(std::move(moved));
        else
            files.insert(to, std::move(moved));
    }
    writeFiles(std::move(files));
}

void ConversionGroup::cancelObservations(const MediaFile& file)
{
    const QList<HV::Observable::Observation> observations = _observationTokens.take(&file);
    for (const HV::Observable::Observation& observation : observations)
        observation.cancel();
}

namespace {

// Stops a conversion that has not ended, so that nothing keeps converting a
// file that left its group.
void cancelIfActive(const std::shared_ptr<Conversion>& conversion)
{
    if (conversion && conversion->state() != Conversion::State::finished)
        conversion->cancel();
}

} // namespace

void ConversionGroup::removeFile(const MediaFile& file)
{
    removeFiles({&file});
}

void ConversionGroup::removeFiles(const QList<const MediaFile*>& files)
{
    QList<qsizetype> indices;
    QList<std::shared_ptr<MediaFile>> removed;
    for (const MediaFile* file : files) {
        for (qsizetype index = 0; index < m_files.size(); ++index) {
            if (m_files[index].get() == file && !indices.contains(index)) {
                indices.append(index);
                removed.append(m_files[index]);
                break;
            }
        }
    }
    std::sort(indices.begin(), indices.end());
    // Only this group's files are detached and stopped.
    for (const std::shared_ptr<MediaFile>& file : std::as_const(removed)) {
        cancelObservations(*file);
        const std::shared_ptr<Conversion> conversion = file->conversion();
        file->setConversion(nullptr);
        cancelIfActive(conversion);
    }
    for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
        MediaFiles remaining = m_files;
        remaining.removeAt(*index);
        writeFiles(std::move(remaining));
    }
    assignDefaultPresetIfNeeded();
}

void ConversionGroup::removeAllFiles()
{
    QList<const MediaFile*> files;
    for (const std::shared_ptr<MediaFile>& file : m_files)
        files.append(file.get());
    removeFiles(files);
}

void ConversionGroup::sortByName()
{
    writeFiles(HV::Collection::sorted(
        m_files, [](const std::shared_ptr<MediaFile>& file) { return file->url().fileName(); },
        HV::String::CompareOptions(HV::String::CompareOption::caseInsensitive)
            | HV::String::CompareOption::diacriticInsensitive));
}

void ConversionGroup::clear()
{
    MediaFiles kept;
    for (const std::shared_ptr<MediaFile>& file : m_files) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (conversion && conversion->state() == Conversion::State::finished)
            cancelObservations(*file);
        else
            kept.append(file);
    }
    writeFiles(std::move(kept));
}

void ConversionGroup::clearConversion(const MediaFile& file)
{
    const std::shared_ptr<Conversion> conversion = file.conversion();
    if (!conversion || conversion->state() != Conversion::State::finished || file.group() != this)
        return;
    const MediaFiles files = m_files;
    for (const std::shared_ptr<MediaFile>& candidate : files) {
        if (candidate->conversion() == conversion)
            candidate->setConversion(nullptr);
    }
}

void ConversionGroup::updateState()
{
    State state;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion)
            continue;
        const Conversion::State conversionState = conversion->state();
        if (conversionState == Conversion::State::finished)
            ++state.numberOfCompletedFiles;
        else if (conversionState != Conversion::State::waitingToStart)
            ++state.numberOfRunningConversions;
    }
    state.numberOfFiles = m_files.size();
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ConversionGroup::handleConversionStateChange(const std::shared_ptr<Conversion>& conversion)
{
    if (TalvoKitSettings::kit().clearsFinishedItemsRightAway() && conversion->state() == Conversion::State::finished
        && !conversion->error()) {
        for (const std::shared_ptr<MediaFile>& file : conversion->files()) {
            if (!contains(*file))
                continue;
            file->setConversion(nullptr);
            MediaFiles remaining = m_files;
            remaining.removeIf([&](const std::shared_ptr<MediaFile>& candidate) { return candidate == file; });
            writeFiles(std::move(remaining));
            cancelObservations(*file);
            assignDefaultPresetIfNeeded();
        }
    }
    const bool allFinished = std::all_of(m_files.begin(), m_files.end(), [](const std::shared_ptr<MediaFile>& file) {
        const std::shared_ptr<Conversion> fileConversion = file->conversion();
        return fileConversion && fileConversion->state() == Conversion::State::finished;
    });
    if (allFinished && !m_intentCompletionHandlers.isEmpty()) {
        const QList<std::function<void()>> handlers = m_intentCompletionHandlers;
        setIntentCompletionHandlers({});
        for (const std::function<void()>& handler : handlers)
            handler();
    }
    updateState();
}

HV::Observable::Observation ConversionGroup::watch(const std::shared_ptr<Conversion>& conversion)
{
    const QPointer<ConversionGroup> self(this);
    const std::weak_ptr<Conversion> weakConversion = conversion;
    return HV::Observable::observe(conversion.get(), &Conversion::stateChanged, &Conversion::state,
                                   [self, weakConversion](Conversion*, Conversion::State) {
                                       const std::shared_ptr<Conversion> strong = weakConversion.lock();
                                       if (self && strong)
                                           self->handleConversionStateChange(strong);
                                   });
}
