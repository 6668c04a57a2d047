/*
 * Describes MPEG-1 video for FFmpeg, with a frame rate that falls back to a television standard.
 * The standard is chosen at construction and has no setter.
 */
#pragma once

#include "TalvoKit/Formats/MPEGFramerates.h"
#include "TalvoKit/Formats/VideoFormat.h"

class MPEG1Format : public VideoFormat
{
    Q_OBJECT

public:
    // The default argument asks for the user's region; passing a value fixes the standard
    // regardless of the region.
    explicit MPEG1Format(bool isNTSC = MPEGFramerates::usesNTSC()) : m_isNTSC(isNTSC) {}

    static QString identifier() { return QStringLiteral("com.halvard.mpeg1"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("MPEG-1"); }
    bool isNTSC() const { return m_isNTSC; }

    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("mpeg1video"); }
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        // Both conditions must hold: the general copy rule and a source that is already MPEG-1.
        return VideoFormat::canBeCopied(track, context) && track.format() == QLatin1String("mpeg1video");
    }
    // "25.00" and "29.97" as they are, anything else the region's standard.
    std::optional<QString> framerateArguments() const override
    {
        const std::optional<QString> value = VideoFormat::framerateArguments();
        // An empty optional equals neither text, so having no chosen rate also leads to the
        // region's standard.
        if (value == QStringLiteral("25.00") || value == QStringLiteral("29.97"))
            return value;
        return MPEGFramerates::regionDefault(m_isNTSC);
    }
    QualityRanges bitrateRanges() const override { return {{800, 6800}, {1000, 9000}, {1400, 11400}, {2000, 14000}}; }

private:
    bool m_isNTSC;
};
