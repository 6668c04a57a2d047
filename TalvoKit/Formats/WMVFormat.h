/*
 * Encodes with wmv2 and leaves the shared video rules to the base class, adding its own codec test
 * for copying.
 */
#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

// Windows Media video 8; copies any Windows Media video source.
class WMVFormat : public VideoFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.wmv"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("WMV"); }
    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("wmv2"); }
    int requiredResolutionMultiple() const override { return 2; }
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        // Only the start of the source's format counts: "wmv1" and "wmv3" pass as well as "wmv2",
        // but "vc1" does not. The base class can still refuse.
        return VideoFormat::canBeCopied(track, context) && track.format().startsWith(QLatin1String("wmv"));
    }
    QualityRanges bitrateRanges() const override { return {{400, 3400}, {700, 4700}, {900, 5900}, {1000, 7000}}; }
};
