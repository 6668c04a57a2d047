#pragma once

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

// MPEG audio layer III through LAME.
class MP3Format final : public LossyAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.mp3"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("MP3"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("libmp3lame"); }
    QList<int> supportedFrequencies() const override { return {16000, 22050, 32000, 44100, 48000}; }
    std::optional<QList<int>> supportedBitrates() const override
    {
        return QList<int>{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    }
    QList<BitrateType> supportedBitrateTypes() const override { return {BitrateType::staticBitrate, BitrateType::variable}; }
    // Joint stereo off with the custom quality.
    QStringList encoderArguments(const AudioArgumentsContext& context) const override;
    // With a variable type and no customized bitrate: "-qscale:a" from the
    // row nearest to the own bitrate.
    QStringList bitrateArguments(const AudioArgumentsContext& context) const override;
    // An "mp3..." source at 16000, 22050, 32000, 44100 or 48000 Hz, once the
    // prologue allows it.
    bool canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const override;
};
