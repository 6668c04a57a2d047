/*
 * Implements the shared behaviour of audio presets: a format made on demand, the cover-image flag,
 * the choice of acceptable files, and saving and restoring. Concrete classes supply
 * createAudioFormat(), and everything here reaches the format through audioFormat(), so even a
 * read may create it and emit a signal. The builder comes from one process-wide factory that must
 * be set before createArgumentBuilder is called.
 */
#include "TalvoKit/Presets/AudioPreset.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/Localization/Localized.h"

#include <utility>

namespace {

AudioPreset::AudioFilesBuilderFactory& builderFactory()
{
    // A function-local static is constructed on first use, so a factory can be set during static
    // initialization of another source file, whatever the order.
    static AudioPreset::AudioFilesBuilderFactory factory;
    return factory;
}

} // namespace

AudioPreset::AudioFilesBuilderFactory AudioPreset::setAudioFilesBuilderFactory(AudioFilesBuilderFactory factory)
{
    // Returns the previous factory, so a caller can put it back later.
    return std::exchange(builderFactory(), std::move(factory));
}

const AudioPreset::AudioFilesBuilderFactory& AudioPreset::audioFilesBuilderFactory()
{
    return builderFactory();
}

AudioPreset::AudioPreset(QString identifier, QString name) : Preset(std::move(identifier), std::move(name)) {}

AudioFormat& AudioPreset::audioFormat()
{
    if (!m_audioFormat) {
        // The pointer is set before the signal, so a listener that calls audioFormat() gets this
        // object instead of creating a second one.
        m_audioFormat = createAudioFormat();
        Q_EMIT audioFormatChanged();
    }
    return *m_audioFormat;
}

void AudioPreset::setAudioFormat(std::unique_ptr<AudioFormat> format)
{
    // The old format is destroyed here, which ends references obtained from audioFormat(). Passing
    // null makes the next read create a new format.
    m_audioFormat = std::move(format);
    Q_EMIT audioFormatChanged();
}

void AudioPreset::setGenerateCoverImage(bool generate)
{
    if (m_generateCoverImage == generate)
        return;
    m_generateCoverImage = generate;
    Q_EMIT generateCoverImageChanged();
}

std::unique_ptr<AudioFormat> AudioPreset::createAudioFormat()
{
    abstractOperation("createAudioFormat()");
}

bool AudioPreset::canHandleMedia(MediaFile::FileType type) const
{
    return type == MediaFile::FileType::audio || type == MediaFile::FileType::video;
}

bool AudioPreset::canHandleFile(const MediaFile& file)
{
    if (!canHandleMedia(file.mediaFileType()))
        return false;
    // A subclass with video output needs no audio track in its source, so the track check is
    // skipped.
    if (outputFileType() == MediaFile::FileType::video)
        return true;
    if (const auto* video = dynamic_cast<const VideoFile*>(&file))
        return !video->audioTracks().isEmpty();
    return true;
}

Preset::FeatureSet AudioPreset::customizableFeatureSet()
{
    // Reading the quality creates the format if there is none yet.
    if (audioFormat().quality() == Format::Quality::copy)
        return {};
    return {Feature::audioVolumeAdjustment, Feature::audioBitrate, Feature::speedAdjustment, Feature::stitching};
}

std::unique_ptr<ArgumentBuilder> AudioPreset::createArgumentBuilder(const MediaFiles& files,
                                                                    const GroupCustomizations& customizations,
                                                                    const QUrl& destination)
{
    // Calling an empty std::function would throw std::bad_function_call; this gives a localized
    // error instead.
    if (!builderFactory())
        throw ArgumentBuilderError(Localized(QStringLiteral("Audio conversions are not available in this version."),
                                             HV::Bundle::talvoKit()));
    return builderFactory()(*this, files, customizations, destination);
}

PersistedDictionary AudioPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = Preset::dictionaryRepresentation();
    PersistedValue::write(dictionary, AudioPresetKeys::audioFormat, audioFormat().dictionaryRepresentation());
    PersistedValue::write(dictionary, AudioPresetKeys::generateCoverImage, m_generateCoverImage);
    return dictionary;
}

bool AudioPreset::restore(const PersistedDictionary& dictionary)
{
    // Dropping the format first means stored fields load into a new one, not over old settings.
    // Both members change even if the base restore then fails, and the flag changes without its
    // signal.
    m_audioFormat.reset();
    m_generateCoverImage = PersistedValue::read(dictionary, AudioPresetKeys::generateCoverImage).value_or(false);
    if (!Preset::restore(dictionary))
        return false;
    // Without a stored entry nothing is created here; the next read makes a format with the start
    // settings.
    if (std::optional<QVariantMap> format = PersistedValue::read(dictionary, AudioPresetKeys::audioFormat))
        audioFormat().load(*format);
    return true;
}

void AudioPreset::reset()
{
    Preset::reset();
    audioFormat().load({});
}
