/*
 * Describes VP8 and VP9 output as one format, with an encoder setting that selects the FFmpeg
 * codec. Only codec() depends on that setting; the arguments, alpha support, copy rule and bitrate
 * ranges are the same for both.
 */
#pragma once

#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"

// VP8 or VP9 through libvpx.
class VPXFormat : public VariableBitrateVideoFormat
{
    Q_OBJECT

public:
    enum class Encoder { vp8, vp9 };

    static QString identifier() { return QStringLiteral("com.halvard.vpx"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("VPX"); }

    Encoder encoder() const { return m_encoder; }
    void setEncoder(Encoder encoder) { assign(m_encoder, encoder); }

    QString codec(const VideoArgumentsContext&) const override
    {
        // FFmpeg's plain "libvpx" is the VP8 encoder; VP9 has a separate name.
        return m_encoder == Encoder::vp9 ? QStringLiteral("libvpx-vp9") : QStringLiteral("libvpx");
    }
    QStringList encoderArguments(const VideoArgumentsContext&) const override
    {
        // Turns off alternate reference frames, which FFmpeg's libvpx encoders do not accept
        // together with transparency. It is written for opaque video too.
        return {QStringLiteral("-auto-alt-ref"), QStringLiteral("0")};
    }
    QString alphaPixelFormat(const VideoArgumentsContext&) const override { return QStringLiteral("yuva444p12le"); }
    bool supportsAlpha(const VideoArgumentsContext&) const override { return true; }
    // Only VP8 sources, for either encoder.
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override
    {
        return VideoFormat::canBeCopied(track, context) && track.format() == QLatin1String("vp8");
    }
    QualityRanges bitrateRanges() const override { return {{400, 3400}, {900, 4900}, {1200, 6200}, {1400, 7400}}; }
    // The bounds stay above those of bitrateRanges() entry by entry: the last is 1800 to 8300
    // against 1400 to 7400.
    QualityRanges maximumBitrateRanges() const override { return {{700, 4200}, {1200, 5700}, {1400, 6900}, {1800, 8300}}; }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    // Has to agree with the fallback in load().
    Encoder m_encoder = Encoder::vp8;
};

TALVO_KIT_ENUM(VPXFormat::Encoder, QString, {vp8, QStringLiteral("VP8"), "VP8"}, {vp9, QStringLiteral("VP9"), "VP9"});
