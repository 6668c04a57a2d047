/*
 * Works out the bitrate of a lossy stream, writes it as arguments and applies the copy rules
 * shared by the lossy codecs. A customized bitrate is used as given; otherwise the quality level
 * picks a base value, which is tripled for multichannel input and then fitted to the codec's
 * limits. Codecs adjust the result through the virtual limit methods, so the order of steps in
 * constantBitrate affects them all.
 */
#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

#include "TalvoKit/Values/ClosestMember.h"

#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <algorithm>

namespace {

const PersistenceKey<int> bitrateKey(QStringLiteral("ZQAudioBitrate"));
const PersistenceKey<LossyAudioFormat::BitrateType> bitrateTypeKey(QStringLiteral("ZQBitrateType"));
const PersistenceKey<bool> allowCopyingKey(QStringLiteral("ZQAllowCopyingOfCompatibleTrack"));

} // namespace

// Defined here because the context's header only forward-declares LossyAudioFormat, while the body
// needs the whole class.
bool AudioArgumentsContext::allowsCopying(const LossyAudioFormat& format) const
{
    // Each of these changes the audio itself, which a copied stream cannot reflect.
    if (customizations.audioBitrate || customizations.audioVolumeAdjustment || customizations.speedAdjustment)
        return false;
    if (!format.allowCopyingOfCompatibleTrack())
        return false;
    return format.quality() != Format::Quality::custom || format.bitrate() <= 0;
}

LossyAudioFormat::LossyAudioFormat() = default;

LossyAudioFormat::BitrateType LossyAudioFormat::effectiveBitrateType() const
{
    // The stored type is left alone: a format offering only static bitrates encodes as static, yet
    // still saves the variable type it loaded.
    return supportedBitrateTypes().contains(m_bitrateType) ? m_bitrateType : BitrateType::staticBitrate;
}

int LossyAudioFormat::constantBitrate(const AudioArgumentsContext& context) const
{
    // Returned before the tripling, clamping and rounding below, so the caller gets exactly the
    // number set for the group.
    if (context.customizations.audioBitrate)
        return *context.customizations.audioBitrate;

    int value = 0;
    switch (quality()) {
    case Quality::low:
        value = 64;
        break;
    case Quality::medium:
        value = 128;
        break;
    case Quality::high:
        value = 256;
        break;
    case Quality::ultra: {
        // Takes the highest bitrate among the enabled sources: 192 and 256 give 256. If none
        // reports a bitrate above 0, 320 is used.
        int highest = 0;
        for (const AudioFile* file : context.inputFiles)
            for (const AudioFile::AudioSource& source : file->audioSources())
                if (source.isEnabled())
                    highest = std::max(highest, source.audioTrack().bitrate());
        value = highest > 0 ? highest : 320;
        break;
    }
    case Quality::custom:
        value = m_bitrate;
        // Zero means that no custom bitrate was chosen, so the codec's own default stands in.
        if (value == 0) {
            HVLog("0 bitrate.");
            value = defaultBitrate();
        }
        break;
    case Quality::copy:
        // The copy level has no bitrate, so callers must deal with it before asking for one.
        HVFatalError(QStringLiteral("ERROR: ZQCopyTrack branch"));
    }

    // Every input's first counted audio source has more than two channels:
    // the bitrate is for a multichannel stream.
    bool multichannel = true;
    for (const AudioFile* file : context.inputFiles) {
        const QList<AudioFile::AudioSource>& sources = file->audioSources();
        const auto first = std::find_if(sources.cbegin(), sources.cend(),
                                        [](const AudioFile::AudioSource& source) { return source.isEnabled(); });
        // One input that is stereo or mono, or has no enabled source, is enough to keep the plain
        // bitrate.
        if (first == sources.cend() || first->audioTrack().numberOfChannels() <= 2) {
            multichannel = false;
            break;
        }
    }
    // Medium quality goes from 128 to 384 here.
    if (multichannel)
        value *= 3;

    // Clamping follows the tripling, since that can overshoot: high quality gives 256 * 3 = 768,
    // which AAC with its maximum of 390 cuts to 390.
    value = std::min(value, maxBitrate());
    // Codecs with a fixed set of bitrates get the member closest to the clamped value; a value
    // already in the set is kept.
    if (const std::optional<QList<int>> bitrates = supportedBitrates();
        bitrates && !bitrates->isEmpty() && !bitrates->contains(value))
        value = closestMember(*bitrates, value);
    // Rounds up for codecs that need even numbers, so 129 becomes 130.
    if (requiresEvenBitrate() && value > 0 && value % 2 == 1)
        value += 1;
    return value;
}

QStringList LossyAudioFormat::constantBitrateArguments(const AudioArgumentsContext& context) const
{
    // The stream number ties the option to one output stream: track 0 at 128 gives -b:a:0 and
    // 128k.
    return {QStringLiteral("-b:a:") + QString::number(context.trackNumber),
            QString::number(constantBitrate(context)) + QLatin1Char('k')};
}

QStringList LossyAudioFormat::bitrateArguments(const AudioArgumentsContext& context) const
{
    // A customized bitrate goes through unchanged; a variable type that this
    // format offers is answered by the member.
    if (context.customizations.audioBitrate || effectiveBitrateType() == BitrateType::staticBitrate)
        return constantBitrateArguments(context);
    // Formats that offer a variable type override this method and write their quality arguments
    // themselves, as AACFormat does.
    return {};
}

bool LossyAudioFormat::canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const
{
    if (!context.allowsCopying(*this))
        return false;
    return !(channels() == Channels::surround && track.numberOfChannels() == 2);
}

PersistedDictionary LossyAudioFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = AudioFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, bitrateKey, m_bitrate);
    PersistedValue::write(dictionary, bitrateTypeKey, m_bitrateType);
    PersistedValue::write(dictionary, allowCopyingKey, m_allowCopyingOfCompatibleTrack);
    return dictionary;
}

void LossyAudioFormat::load(const PersistedDictionary& dictionary)
{
    AudioFormat::load(dictionary);
    setAllowCopyingOfCompatibleTrack(PersistedValue::read(dictionary, allowCopyingKey).value_or(true));
    // The fallback is the codec's own default, which can differ from the 128 a new object starts
    // with.
    setBitrate(PersistedValue::read(dictionary, bitrateKey).value_or(defaultBitrate()));
    setBitrateType(PersistedValue::read(dictionary, bitrateTypeKey).value_or(BitrateType::staticBitrate));
}
