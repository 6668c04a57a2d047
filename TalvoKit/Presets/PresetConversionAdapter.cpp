/*
 * Answers a conversion's questions by forwarding them to a registry preset held through a guarded
 * pointer. make() is the entry point and hands out either what the installed factory returns or a
 * new adapter. Each answer first deals with a preset that has been deleted, then casts it to the
 * audio or video base when the question concerns only that kind. Most answers are plain values,
 * but metadataCopyPreset() and videoSetup() also return callbacks that may run later, so these
 * capture what they need by value.
 */
#include "TalvoKit/Presets/PresetConversionAdapter.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/VideoArgumentsContext.h"
#include "TalvoKit/Media/MediaFileGroup.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/AudioPreset.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCore/Localization/Localized.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

#include <utility>

namespace {

PresetConversionAdapter::Factory& storedFactory()
{
    // Built at the first call, so setFactory() does not depend on the initialization order of
    // source files. It starts empty, which makes make() use the adapter.
    static PresetConversionAdapter::Factory factory;
    return factory;
}

// The container's case name for log lines ("mp4", "webM").
QString caseName(Format::Container container)
{
    // A value without an enumerator has no key, which gives a null string.
    return QString::fromLatin1(QMetaEnum::fromType<Format::Container>().valueToKey(static_cast<int>(container)));
}

// Whether the preset's video format copies the chosen video stream of the
// file unchanged, under the customizations of the file's group (the defaults
// without a group). Not copied when the preset is gone or the file is no
// video.
QCoro::Task<bool> copiesVideoStream(QPointer<Preset> preset, std::shared_ptr<MediaFile> file)
{
    // The cast gives null both for a deleted preset and for one that is no video preset, so one
    // test covers the two. The arguments are taken by value so that the coroutine's frame holds
    // them, and the shared pointer keeps the file alive while the context points to it.
    auto* videoPreset = qobject_cast<VideoPreset*>(preset.data());
    const auto* video = dynamic_cast<const VideoFile*>(file.get());
    if (!videoPreset || !video)
        co_return false;
    VideoArgumentsContext context;
    if (const MediaFileGroup* group = file->group())
        context.customizations = group->groupCustomizations();
    // The question concerns this file alone, even when its group holds more, so it is the single
    // input and its track number is 0.
    context.inputFiles = {video};
    context.trackNumber = 0;
    context.videoTracks = video->videoTracks();
    co_return videoPreset->videoFormat().canBeCopied(video->selectedVideoTrack(), context);
}

} // namespace

PresetConversionAdapter::PresetConversionAdapter(Preset& preset) : m_preset(&preset) {}

std::shared_ptr<ConversionPreset> PresetConversionAdapter::make(Preset& preset)
{
    if (const Factory& factory = storedFactory())
        return factory(preset);
    return std::make_shared<PresetConversionAdapter>(preset);
}

PresetConversionAdapter::Factory PresetConversionAdapter::setFactory(Factory factory)
{
    // The caller gets the previous factory back and can reinstall it afterwards.
    return std::exchange(storedFactory(), std::move(factory));
}

QString PresetConversionAdapter::name() const
{
    return m_preset ? m_preset->name() : QString();
}

QString PresetConversionAdapter::presetTypeIdentifier() const
{
    return m_preset ? m_preset->presetTypeIdentifier() : QString();
}

QString PresetConversionAdapter::typeName() const
{
    return m_preset ? m_preset->presetClass().qualifiedName() : QString();
}

QString PresetConversionAdapter::dictionaryDescription() const
{
    if (!m_preset)
        return QString();
    // QJsonObject keeps its keys sorted, so equal dictionaries give equal text.
    const QJsonObject object = QJsonObject::fromVariantMap(m_preset->dictionaryRepresentation());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool PresetConversionAdapter::canHandleFile(const MediaFile& file)
{
    return m_preset && m_preset->canHandleFile(file);
}

std::unique_ptr<ArgumentBuilder> PresetConversionAdapter::createArgumentBuilder(
    const MediaFiles& files, const GroupCustomizations& customizations, const QUrl& destination)
{
    // The one answer that throws for a deleted preset, because a conversion cannot go on without a
    // builder.
    if (!m_preset)
        throw ArgumentBuilderError(
            Localized(QStringLiteral("The preset of this conversion no longer exists."), HV::Bundle::talvoKit()));
    return m_preset->createArgumentBuilder(files, customizations, destination);
}

MetadataCopyPreset PresetConversionAdapter::metadataCopyPreset() const
{
    // The name and flags are a snapshot of this moment; only the callback set below looks at the
    // preset again. A deleted preset leaves the defaults of the structure.
    MetadataCopyPreset copy;
    Preset* const preset = m_preset.data();
    if (!preset)
        return copy;
    copy.name = preset->name();
    copy.copyMetadata = preset->copyMetadata();
    if (const auto* audioPreset = qobject_cast<const AudioPreset*>(preset))
        copy.generateCoverImage = audioPreset->generateCoverImage();
    copy.isVideoPreset = qobject_cast<const VideoPreset*>(preset) != nullptr;
    copy.producesPicture = preset->outputFileType() == MediaFile::FileType::picture;
    if (copy.isVideoPreset) {
        // Captures the guarded pointer and not the adapter, so the callback may outlive the
        // adapter and answers false once the preset is gone. It stays unset for other presets.
        copy.videoStreamIsCopied = [guarded = m_preset](std::shared_ptr<MediaFile> file) {
            return copiesVideoStream(guarded, std::move(file));
        };
    }
    return copy;
}

std::optional<ConversionPreset::VideoSetup> PresetConversionAdapter::videoSetup()
{
    auto* videoPreset = qobject_cast<VideoPreset*>(m_preset.data());
    if (!videoPreset)
        return std::nullopt;
    // Copied into a local so that the subtitle callback below needs neither the preset nor the
    // adapter.
    const Format::Container container = videoPreset->container();
    VideoSetup setup;
    setup.copySubtitles = videoPreset->copySubtitles();
    // This reads the format's quality setting alone, whereas copiesVideoStream() above decides for
    // a given file and its customizations.
    setup.copiesVideoStream = videoPreset->videoFormat().quality() == Format::Quality::copy;
    setup.containerName = caseName(container);
    setup.containerSupportsSubtitleTrack = [container](const SubtitleTrack& track) {
        return Format::supportsSubtitleTrack(container, track);
    };
    setup.containerDefaultSubtitleFormat = Format::defaultSubtitleFormat(container);
    return setup;
}

bool PresetConversionAdapter::usesHardwareEncoding() const
{
    Preset* const preset = m_preset.data();
    if (auto* videoPreset = qobject_cast<VideoPreset*>(preset);
        videoPreset && videoPreset->videoFormat().isHardwareAccelerationEnabled())
        return true;
    // Video presets are audio presets too: system AAC counts for them as well.
    if (auto* audioPreset = qobject_cast<AudioPreset*>(preset)) {
        // Casting the address gives null for another audio format; casting the reference would
        // throw. A video preset without hardware video encoding therefore still counts when its
        // audio uses the system AAC encoder.
        const auto* aac = dynamic_cast<const AACFormat*>(&audioPreset->audioFormat());
        return aac && aac->preferredEncoder() == AACFormat::Encoder::system;
    }
    return false;
}

OutputFolder::OwnEntry PresetConversionAdapter::outputFolderEntries() const
{
    const Preset* const preset = m_preset.data();
    return preset ? preset->outputFolderEntries() : OutputFolder::OwnEntry();
}
