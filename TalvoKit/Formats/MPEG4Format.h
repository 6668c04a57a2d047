/*
 * Describes MPEG-4 video for FFmpeg, letting a preset add a codec tag and further arguments. The
 * arguments are appended to the fixed encoder options, and the tag is returned by codecTag(). Both
 * start out empty.
 */
#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

// MPEG-4 Part 2; presets may give it a codec tag ("XVID") and arguments.
class MPEG4Format : public VideoFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.mpeg4"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("MPEG-4"); }

    // Neither is persisted: the presets that create the format fill them in.
    const std::optional<QString>& videoTag() const { return m_videoTag; }
    // Passing none removes the tag, and codecTag() then returns none as well.
    void setVideoTag(std::optional<QString> tag) { assign(m_videoTag, std::move(tag)); }
    const QStringList& additionalArguments() const { return m_additionalArguments; }
    void setAdditionalArguments(QStringList arguments) { m_additionalArguments = std::move(arguments); }

    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("mpeg4"); }
    QStringList encoderArguments(const VideoArgumentsContext&) const override
    {
        // The first pair limits the distance between keyframes to 300 frames, the second asks for
        // a quantizer scale of 1. The preset's arguments come last, and since FFmpeg takes the
        // last of a repeated option, a preset's own "-g" replaces the 300.
        return QStringList{QStringLiteral("-g"), QStringLiteral("300"), QStringLiteral("-q"), QStringLiteral("1")}
               + m_additionalArguments;
    }
    std::optional<Resolution> maximumResolution() const override { return Resolution(1920, 1080); }
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        return VideoFormat::canBeCopied(track, context) && track.format() == QLatin1String("mpeg4");
    }
    std::optional<QString> codecTag(Container, const VideoTrack&, const QString&) const override { return m_videoTag; }
    QualityRanges bitrateRanges() const override { return {{400, 6400}, {800, 7800}, {1000, 9000}, {1200, 10200}}; }

private:
    std::optional<QString> m_videoTag;
    QStringList m_additionalArguments;
};
