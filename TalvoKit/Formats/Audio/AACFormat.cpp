/*
 * Chooses between the platform's AAC encoder and FFmpeg's own, writes the matching arguments and
 * decides which AAC or MP3 tracks may be copied. The choice starts in requiresFFmpegEncoder,
 * passes through codec and is asked for again by the argument methods, so encoder name and options
 * come from the same test. Constant bitrates are left to the lossy base class, while variable ones
 * go through a quality table here.
 */
#include "TalvoKit/Formats/Audio/AACFormat.h"

#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Platform/HardwareEncoderCheck.h"
#include "TalvoKit/Values/ClosestMember.h"

#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace {

const PersistenceKey<bool> allowCopyingOfMP3TracksKey(QStringLiteral("ZQAllowCopyingOfMP3Tracks"));
const QString platformEncoder = QStringLiteral("aac_at");

// A number in its shortest decimal form with at least one decimal.
QString decimalText(double value)
{
    // The g format drops trailing zeros: 2.0 comes out as 2 and gets its .0 back below, while 1.9
    // already has a point and stays as it is.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

bool AACFormat::requiresFFmpegEncoder(const AudioArgumentsContext& context) const
{
    // With a named source its own track decides, and the hardware setting is consulted only in
    // this branch.
    if (context.currentSource) {
        const AudioTrack track = context.currentSource->audioTrack();
        if (track.numberOfChannels() >= 3)
            return true;
        if (track.frequency() > 48000)
            return true;
        return context.customizations.hardwareAccelerationEnabled == false;
    }
    // Without a named source, the highest channel count among the inputs decides: sources with 2
    // and 6 channels give 6, so FFmpeg's encoder is required. Disabled sources count too, and
    // inputs without audio give false.
    int mostChannels = 0;
    bool any = false;
    for (const AudioFile* file : context.inputFiles)
        for (const AudioFile::AudioSource& source : file->audioSources()) {
            any = true;
            mostChannels = std::max(mostChannels, source.audioTrack().numberOfChannels());
        }
    return any && mostChannels >= 3;
}

QString AACFormat::codec(const AudioArgumentsContext& context) const
{
    // The stream is tested first, so the platform is asked about its encoder only when the stream
    // could use it.
    if (requiresFFmpegEncoder(context) || !HardwareEncoderCheck::isAvailable(platformEncoder))
        return QStringLiteral("aac");
    return platformEncoder;
}

QStringList AACFormat::encoderArguments(const AudioArgumentsContext& context) const
{
    // The mode option belongs to the platform encoder alone.
    if (codec(context) == platformEncoder && context.customizations.hardwareAccelerationEnabled == true)
        return {QStringLiteral("-aac_at_mode"),
                effectiveBitrateType() == BitrateType::variable ? QStringLiteral("vbr") : QStringLiteral("cbr")};
    return {QStringLiteral("-strict"), QStringLiteral("-2")};
}

QStringList AACFormat::bitrateArguments(const AudioArgumentsContext& context) const
{
    // A customized bitrate wins over the variable type, because the base class then writes it as a
    // constant bitrate.
    if (context.customizations.audioBitrate || effectiveBitrateType() == BitrateType::staticBitrate)
        return LossyAudioFormat::bitrateArguments(context);
    // The stored bitrate is passed whatever the quality level is; the level matters only to the
    // constant path.
    return variableBitrateArguments(bitrate(), context);
}

QStringList AACFormat::variableBitrateArguments(int bitrate, const AudioArgumentsContext& context) const
{
    // Maps kbit/s to an encoder quality factor. The bitrate is first moved to the closest key, so
    // 128 lands on 130 and yields 0.8, and 320 yields 2.0.
    static const QMap<int, double> table{{320, 2.0}, {300, 1.9}, {290, 1.8}, {270, 1.7}, {235, 1.5},
                                         {200, 1.2}, {175, 1.0}, {165, 0.9}, {130, 0.8}, {120, 0.7},
                                         {105, 0.6}, {92, 0.5},  {50, 0.3},  {25, 0.1}};
    const QString quality = decimalText(table.value(closestMember(table.keys(), bitrate)));
    // The platform's own quality option needs all three conditions; otherwise the same number goes
    // out as -qscale:a.
    if (m_preferredEncoder == Encoder::system && context.customizations.hardwareAccelerationEnabled == true
        && codec(context) == platformEncoder)
        return {QStringLiteral("-aac_at_quality"), quality};
    return {QStringLiteral("-qscale:a"), quality};
}

bool AACFormat::canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const
{
    // Group customizations and the format's own copy setting can rule out copying before the track
    // is looked at, for MP3 as well as AAC.
    if (!context.allowsCopying(*this))
        return false;
    if (channels() == Channels::surround && track.numberOfChannels() == 2)
        return false;
    // An MP3 track is judged by a newly made MP3Format, so that format's initial settings apply,
    // not the ones stored here. With an AVI input the branch is passed over, and the AAC prefix
    // test further down then refuses the track.
    if (m_presetAllowsAdditionalFormats && m_allowCopyingOfMP3Tracks && track.format().startsWith(QLatin1String("mp3"))) {
        const bool anyAVI = std::any_of(context.inputFiles.cbegin(), context.inputFiles.cend(), [](const AudioFile* file) {
            // Lower-casing the suffix makes Clip.AVI count like clip.avi.
            return QFileInfo(file->url().path()).suffix().toLower() == QLatin1String("avi");
        });
        if (!anyAVI)
            return MP3Format().canBeCopied(track, context);
    }
    // Looks at the enabled sources of every input, not just at the given track. It comes after the
    // MP3 branch, so a result returned there is not affected.
    if (!m_allowCopyingOfHEAACTracks) {
        for (const AudioFile* file : context.inputFiles)
            for (const AudioFile::AudioSource& source : file->audioSources())
                if (source.isEnabled() && source.audioTrack().format().contains(QLatin1String("HE-AAC")))
                    return false;
    }
    // The prefix test accepts format names with a profile after aac; aac_latm shares that prefix
    // and so has to be excluded by name.
    if (!track.format().startsWith(QLatin1String("aac")) || track.format().startsWith(QLatin1String("aac_latm"))) {
        HVLog([&] { return QStringLiteral("Cannot be copied - unsupported audio format ") + track.format(); });
        return false;
    }
    // Other rates are logged and refused, so a 32000 Hz AAC track is encoded again.
    if (track.frequency() == 22050 || track.frequency() == 44100 || track.frequency() == 48000)
        return true;
    HVLog([&] {
        return QStringLiteral("Cannot be copied - source frequency %1 Hz is not supported for concatenation")
            .arg(track.frequency());
    });
    return false;
}

PersistedDictionary AACFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = LossyAudioFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, allowCopyingOfMP3TracksKey, m_allowCopyingOfMP3Tracks);
    return dictionary;
}

void AACFormat::load(const PersistedDictionary& dictionary)
{
    LossyAudioFormat::load(dictionary);
    // A dictionary without this key switches MP3 copying on. The preferred encoder, the HE-AAC
    // setting and the preset's flag keep their current values through a load.
    setAllowCopyingOfMP3Tracks(PersistedValue::read(dictionary, allowCopyingOfMP3TracksKey).value_or(true));
}
