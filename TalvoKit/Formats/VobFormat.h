/*
 * Ties the shared lossy audio behaviour to libvorbis: the fixed limits stand here, while
 * bitrateArguments() works out the quality scale for encoding.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

// Vorbis, always encoded with a quality scale.
class VobFormat final : public LossyAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.vorbis"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("Vorbis"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("libvorbis"); }
    int maximumNumberOfChannels() const override { return 6; }
    QList<int> supportedFrequencies() const override { return {32000, 44100, 48000}; }
    // Equals the largest key in the table of bitrateArguments(), which gives scale 10.
    int maxBitrate() const override { return 500; }
    QStringList bitrateArguments(const AudioArgumentsContext& context) const override;
    // A bare "vorbis" source at 32000, 44100 or 48000 Hz, once the prologue allows it.
    bool canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const override
    {
        // The base class can refuse on its own. The frequencies repeat supportedFrequencies(), so
        // change both together: 48000 Hz passes, 22050 Hz does not.
        return LossyAudioFormat::canBeCopied(track, context) && track.format() == QLatin1String("vorbis")
               && (track.frequency() == 32000 || track.frequency() == 44100 || track.frequency() == 48000);
    }
};
