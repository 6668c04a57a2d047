/*
 * Pairs the AC-3 encoder with its limits of six channels and two sample rates, and leaves bitrate
 * arguments and stored settings to the lossy base class.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

// Dolby Digital (AC-3).
class AC3Format final : public LossyAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.ac3"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("AC3"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("ac3"); }
    int maximumNumberOfChannels() const override { return 6; }
    QList<int> supportedFrequencies() const override { return {44100, 48000}; }
    // A bare "ac3" source at 44100 or 48000 Hz, once the prologue allows it.
    bool canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const override
    {
        // The name must match in full, and the rate is checked separately: an ac3 track at 32000
        // Hz is encoded again, not copied.
        return LossyAudioFormat::canBeCopied(track, context) && track.format() == QLatin1String("ac3")
               && (track.frequency() == 44100 || track.frequency() == 48000);
    }
};
