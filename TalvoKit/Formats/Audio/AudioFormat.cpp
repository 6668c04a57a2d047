/*
 * Supplies the defaults the concrete audio formats build on: empty argument lists, the
 * stereo-to-surround copy rule and storage of channels, rate and quality. Derived classes call
 * dictionaryRepresentation and load here first, then handle their own keys.
 */
#include "TalvoKit/Formats/Audio/AudioFormat.h"

#include "HVCore/Logging/HVFatalError.h"

namespace {

const PersistenceKey<AudioFormat::Channels> channelsKey(QStringLiteral("ZQAudioChannels"));
const PersistenceKey<int> frequencyKey(QStringLiteral("ZQAudioFrequency"));
const PersistenceKey<Format::Quality> qualityKey(QStringLiteral("ZQAudioQuality"));

} // namespace

AudioFormat::AudioFormat() = default;

QStringList AudioFormat::encoderArguments(const AudioArgumentsContext&) const
{
    return {};
}

QStringList AudioFormat::bitrateArguments(const AudioArgumentsContext&) const
{
    return {};
}

bool AudioFormat::canBeCopied(const AudioTrack& track, const AudioArgumentsContext&) const
{
    // Copying cannot add channels, so a two-channel track has to be encoded when surround is
    // wanted; other channel counts pass.
    return !(m_channels == Channels::surround && track.numberOfChannels() == 2);
}

QString AudioFormat::codec(const AudioArgumentsContext&) const
{
    // There is no value to return here, so a format that gets asked for its encoder must override
    // this.
    HVFatalError(QString());
}

PersistedDictionary AudioFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary;
    PersistedValue::write(dictionary, channelsKey, m_channels);
    PersistedValue::write(dictionary, frequencyKey, m_frequency);
    PersistedValue::write(dictionary, qualityKey, m_quality);
    return dictionary;
}

void AudioFormat::load(const PersistedDictionary& dictionary)
{
    Format::load(dictionary);
    setChannels(PersistedValue::read(dictionary, channelsKey).value_or(Channels::asSource));
    // No fallback: a missing rate clears the current one, and the format follows the source.
    // Channels and quality fall back to as source and medium instead.
    setFrequency(PersistedValue::read(dictionary, frequencyKey));
    setQuality(PersistedValue::read(dictionary, qualityKey).value_or(Quality::medium));
}

QString NoAudioFormat::name() const
{
    return Localized(QStringLiteral("No Audio"), KitEnums::kitBundle());
}
