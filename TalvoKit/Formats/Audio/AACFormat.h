#pragma once

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

// AAC, through the platform's encoder ("aac_at") where it exists and the
// stream suits it, else FFmpeg's own ("aac"). Copies suitable AAC sources,
// and MP3 sources too inside presets whose container takes them.
class AACFormat final : public LossyAudioFormat
{
    Q_OBJECT

public:
    enum class Encoder { system, ffmpeg };

    static QString identifier() { return QStringLiteral("com.halvard.aac"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("AAC"); }

    int maxBitrate() const override { return 390; }
    int maximumNumberOfChannels() const override { return 6; }
    QList<int> supportedFrequencies() const override
    {
        return {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};
    }
    QList<BitrateType> supportedBitrateTypes() const override { return {BitrateType::staticBitrate, BitrateType::variable}; }

    // Which quality option a variable bitrate uses; not persisted.
    Encoder preferredEncoder() const { return m_preferredEncoder; }
    void setPreferredEncoder(Encoder encoder) { assign(m_preferredEncoder, encoder); }
    // Off: no AAC track is copied while any counted source of the group is
    // HE-AAC. Not persisted.
    bool allowCopyingOfHEAACTracks() const { return m_allowCopyingOfHEAACTracks; }
    void setAllowCopyingOfHEAACTracks(bool allow) { assign(m_allowCopyingOfHEAACTracks, allow); }
    bool allowCopyingOfMP3Tracks() const { return m_allowCopyingOfMP3Tracks; }
    void setAllowCopyingOfMP3Tracks(bool allow) { assign(m_allowCopyingOfMP3Tracks, allow); }
    // Set by the owning preset when its container also takes MP3 audio.
    bool presetAllowsAdditionalFormats() const { return m_presetAllowsAdditionalFormats; }
    void setPresetAllowsAdditionalFormats(bool allow) { assign(m_presetAllowsAdditionalFormats, allow); }

    // True when FFmpeg's own encoder must be used for the stream: three or
    // more channels, more than 48 kHz, or hardware encoding switched off.
    bool requiresFFmpegEncoder(const AudioArgumentsContext& context) const;
    // "aac_at" only when the platform offers it and the stream suits it.
    QString codec(const AudioArgumentsContext& context) const override;
    QStringList encoderArguments(const AudioArgumentsContext& context) const override;
    QStringList bitrateArguments(const AudioArgumentsContext& context) const override;
    QStringList variableBitrateArguments(int bitrate, const AudioArgumentsContext& context) const;
    bool canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const override;

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    Encoder m_preferredEncoder = Encoder::system;
    bool m_allowCopyingOfHEAACTracks = true;
    bool m_allowCopyingOfMP3Tracks = true;
    bool m_presetAllowsAdditionalFormats = false;
};

TALVO_KIT_ENUM(AACFormat::Encoder, QString, {system, QStringLiteral("aac_at"), "aac_at"},
               {ffmpeg, QStringLiteral("aac"), "aac"});
