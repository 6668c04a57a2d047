/*
 * Describes WMA output through fixed facts: one encoder, a list of sample rates, a bitrate ceiling
 * and a copy rule, with the remaining behaviour left to LossyAudioFormat.
 */
#pragma once

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"

// Windows Media Audio 2.
class WMAFormat final : public LossyAudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.wma"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("WMA"); }
    QString codec(const AudioArgumentsContext&) const override { return QStringLiteral("wmav2"); }
    QList<int> supportedFrequencies() const override { return {8000, 11000, 22050, 24000, 32000, 44100, 48000}; }
    int maxBitrate() const override { return 320; }
    // Any "wma" source at 44100 or 48000 Hz, once the prologue allows it.
    bool canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const override
    {
        // The prefix match accepts "wmav1" as well as "wmav2". Fewer rates pass here than are
        // offered for encoding: a 32000 Hz source is not copied.
        return LossyAudioFormat::canBeCopied(track, context) && track.format().startsWith(QLatin1String("wma"))
               && (track.frequency() == 44100 || track.frequency() == 48000);
    }
};
