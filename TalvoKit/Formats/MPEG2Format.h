/*
 * Describes MPEG-2 video for FFmpeg with target and maximum bitrate ranges. As in MPEG1Format, the
 * television standard is set at construction and serves as the fallback frame rate, but here the
 * two known rates are also written as standard names.
 */
#pragma once

#include "TalvoKit/Formats/MPEGFramerates.h"
#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"

class MPEG2Format : public VariableBitrateVideoFormat
{
    Q_OBJECT

public:
    explicit MPEG2Format(bool isNTSC = MPEGFramerates::usesNTSC()) : m_isNTSC(isNTSC) {}

    static QString identifier() { return QStringLiteral("com.halvard.mpeg2"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("MPEG-2"); }
    bool isNTSC() const { return m_isNTSC; }

    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("mpeg2video"); }
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        // Names VideoFormat's rule directly rather than the immediate base's, then requires an
        // MPEG-2 source.
        return VideoFormat::canBeCopied(track, context) && track.format() == QLatin1String("mpeg2video");
    }
    // "25.00" gives "pal", "29.97" "ntsc", anything else the region's standard.
    std::optional<QString> framerateArguments() const override
    {
        // FFmpeg reads "pal" as 25 and "ntsc" as 30000/1001 frames per second. With no chosen rate
        // neither comparison matches, and m_isNTSC decides.
        const std::optional<QString> value = VideoFormat::framerateArguments();
        if (value == QStringLiteral("25.00"))
            return QStringLiteral("pal");
        if (value == QStringLiteral("29.97"))
            return QStringLiteral("ntsc");
        return MPEGFramerates::regionDefault(m_isNTSC);
    }
    QualityRanges bitrateRanges() const override { return {{900, 6900}, {1200, 9200}, {1400, 11400}, {2000, 14000}}; }
    QualityRanges maximumBitrateRanges() const override
    {
        return {{1100, 9100}, {1600, 11600}, {2000, 14000}, {3000, 17000}};
    }

private:
    bool m_isNTSC;
};
