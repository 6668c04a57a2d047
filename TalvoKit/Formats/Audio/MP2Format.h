/*
 * Describes MP2 output to the code that builds encoder arguments: the encoder's name, the sample
 * rates and bitrates on offer, and when a source stream can be taken over as it is. It adds no
 * settings of its own; the rest comes from LossyAudioFormat.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

// MPEG audio layer II.
class MP2Format final : public LossyAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.mp2"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("MP2"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("mp2"); }
    QList<int> supportedFrequencies() const override { return {32000, 44100, 48000}; }
    std::optional<QList<int>> supportedBitrates() const override
    {
        return QList<int>{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    }
    bool requiresEvenBitrate() const override { return true; }
    // A bare "mp2" source at 32000, 44100 or 48000 Hz, once the prologue allows it.
    bool canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const override
    {
        // The base class can refuse first. The name must match in full, so a source reported as
        // "mp2float" is not copied.
        return LossyAudioFormat::canBeCopied(track, context) && track.format() == QLatin1String("mp2")
               && (track.frequency() == 32000 || track.frequency() == 44100 || track.frequency() == 48000);
    }
};
