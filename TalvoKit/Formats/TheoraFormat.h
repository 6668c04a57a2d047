/*
 * Describes Theora video encoded through libtheora, adding copy and bitrate rules to the
 * variable-bitrate base. It has no settings of its own, so persistence is inherited.
 */
#pragma once

#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"

class TheoraFormat : public VariableBitrateVideoFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.theora"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("Theora"); }
    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("libtheora"); }
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        return VideoFormat::canBeCopied(track, context) && track.format() == QLatin1String("theora");
    }
    QualityRanges bitrateRanges() const override { return {{400, 3400}, {900, 4900}, {1200, 6200}, {1400, 7400}}; }
    /* Each bound is higher than its counterpart in bitrateRanges(), as in 700 to 4200 against 400
       to 3400. */
    QualityRanges maximumBitrateRanges() const override { return {{700, 4200}, {1200, 5700}, {1400, 6900}, {1800, 8300}}; }
};
