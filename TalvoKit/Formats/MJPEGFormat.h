#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

// Motion JPEG with a quality index from 0 (worst) to 100 (best).
class MJPEGFormat final : public VideoFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.mjpeg"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("Motion JPEG"); }

    int qualityIndex() const { return m_qualityIndex; }
    void setQualityIndex(int index) { assign(m_qualityIndex, index); }
    // FFmpeg's JPEG scale for the index: 2 (best) to 31 (worst).
    int qualityScale() const;

    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("mjpeg"); }
    QStringList encoderArguments(const VideoArgumentsContext&) const override
    {
        return {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-color_range"),
                QStringLiteral("pc"), QStringLiteral("-q:v"), QString::number(qualityScale())};
    }
    // A Motion JPEG source, when the group's size, bitrate and other changes
    // leave it as it is (the general copy rule).
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        return track.format() == QLatin1String("mjpeg") && VideoFormat::canBeCopied(track, context);
    }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    int m_qualityIndex = 90;
};
