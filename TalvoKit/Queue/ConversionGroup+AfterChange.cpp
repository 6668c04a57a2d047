/*
 * Carries out what must follow once a group's files, preset or customizations have been stored.
 * The setters and writeFiles call these reactions last, and the reactions call setters in turn, so
 * they nest: a new preset rewrites the feature set, and that runs the customizations reaction
 * before the preset reaction goes on. The results land on the files themselves, as audio tracks
 * switched off or a video track selected to suit the preset and scaling.
 */
#include "TalvoKit/Queue/ConversionGroup.h"

#include "TalvoKit/Conversion/AudioTracksDisabledWarningProcesser.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCore/Logging/HVLog.h"

#include <QTimer>

namespace {

bool isVideoPreset(const Preset* preset)
{
    return qobject_cast<const VideoPreset*>(preset) != nullptr;
}

} // namespace

void ConversionGroup::afterFilesChange(const MediaFiles& previous)
{
    // The new files are already stored here, so commonType() speaks of them and not of the
    // previous ones.
    if (previous.isEmpty() && !m_preset)
        setPreset(PresetRegistry::shared().defaultPreset(commonType()));
    if (m_files.isEmpty()) {
        // The reset replaces the feature set together with the other choices, so a preset that
        // stays has to fill it in again below.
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
        // Custom groups never reach this, so picking a preset in one leaves the registry's entry
        // for the type alone.
        PresetRegistry::shared().setPresetIdentifier(preset->id(), type);
    }
    // The loops walk a copy, since a slot reacting to a track change could alter m_files and break
    // the iteration.
    const MediaFiles files = m_files;
    if (isVideoPreset(preset)) {
        for (const std::shared_ptr<MediaFile>& file : files) {
            if (auto* video = qobject_cast<VideoFile*>(file.get()))
                selectVideoTrack(*video);
        }
    } else if (previous == nullptr || isVideoPreset(previous)) {
        // Under a video preset limitAudioSources() does nothing, so leaving one means catching up
        // here. Going from one non-video preset to another skips this and keeps the tracks that
        // are enabled at that time.
        for (const std::shared_ptr<MediaFile>& file : files) {
            if (auto* audioFile = qobject_cast<AudioFile*>(file.get()))
                limitAudioSources(*audioFile);
        }
    }
}

void ConversionGroup::afterCustomizationsChange()
{
    // The field is written directly because modifyCustomizations() would enter this method again.
    // Listeners get a second signal, now with stitching off.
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
    // With sources on, off, on, on this list holds three, and the last two of them are switched
    // off. An enabled source that is not a track stays on.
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
        // The payload is a parameter and not a capture: a coroutine keeps its parameters in its
        // own frame across co_await, while a lambda's captures die with the lambda object.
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
    // The group's own scaling wins over the preset's. If neither gives a resolution, the file
    // keeps the track it has.
    std::optional<Scaling> scaling = m_customizations.scaling;
    if (!scaling)
        scaling = preset->videoFormat().scaling();
    if (!scaling)
        return;
    const std::optional<ResolutionScaling> resolution = scaling->resolutionScaling();
    if (!resolution)
        return;
    // An exact match comes first. For a target of 1280x720, tracks of 1920x1080 and 1280x720 give
    // the second; tracks of 1920x1080 and 640x360 give the largest, 1920x1080.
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
