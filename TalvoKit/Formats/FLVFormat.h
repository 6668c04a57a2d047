/*
 * Describes Flash video output through one encoder name, a copy rule that needs both the base
 * class's consent and the exact name "flv", and a bitrate range for each quality level.
 */
#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

// Flash video (Sorenson Spark).
class FLVFormat : public VideoFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.flv"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("FLV"); }
    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("flv"); }
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        return VideoFormat::canBeCopied(track, context) && track.format() == QLatin1String("flv");
    }
    // The ranges overlap: 3000 lies within all four.
    QualityRanges bitrateRanges() const override { return {{400, 4400}, {900, 5900}, {1200, 7200}, {1400, 9400}}; }
};
