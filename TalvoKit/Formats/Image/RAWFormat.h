/*
 * Describes raw video for FFmpeg with a fixed codec, pixel format and tag.
 */
#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

// Uncompressed 4:2:2 video tagged "2vuy".
class RAWFormat final : public VideoFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.raw"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("RAW"); }
    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("rawvideo"); }
    QStringList encoderArguments(const VideoArgumentsContext&) const override
    {
        // Packed 8-bit 4:2:2 in the byte order U, Y, V, Y. The tag "2vuy" names this same layout,
        // so the two must change together.
        return {QStringLiteral("-pix_fmt"), QStringLiteral("uyvy422")};
    }
    // Every source is encoded anew, even one that already has this layout.
    bool canBeCopied(const VideoTrack&, const VideoArgumentsContext&) const override { return false; }
    std::optional<QString> codecTag(Container, const VideoTrack&, const QString&) const override
    {
        return QStringLiteral("2vuy");
    }
};
