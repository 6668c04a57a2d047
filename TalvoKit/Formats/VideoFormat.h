#pragma once

#include "TalvoKit/Formats/Format.h"
#include "TalvoKit/Formats/VideoArgumentsContext.h"
#include "TalvoKit/Media/VideoTrack.h"
#include "TalvoKit/Values/GroupCustomizations.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/Scaling.h"

#include <QList>
#include <QStringList>

#include <optional>

// The base of every video codec a video preset carries. Holds the settings
// all codecs share and answers the video argument builder: encoder, bitrate,
// output frame, pixel format, codec tag, whether the source video track may
// be copied and whether the hardware encoder may be used.
class VideoFormat : public Format
{
    Q_OBJECT

public:
    enum class ColorHandling { automatic = 0, sdr = 1, hdr = 2 };
    enum class CustomQualityType { bitrate = 0, constantRateFactor = 1, constantQuality = 2 };
    enum class Interlacement { automatic = 0, deinterlace = 1, interlace = 2 };

    // An output frame rate: a number, the value FFmpeg receives, a name.
    struct Framerate final
    {
        std::optional<double> doubleValue;
        std::optional<QString> ffmpegArgumentValue;
        std::optional<QString> name;

        static Framerate ntsc() { return {29.97, QStringLiteral("ntsc"), QStringLiteral("NTSC")}; }
        static Framerate pal() { return {25, QStringLiteral("pal"), QStringLiteral("PAL")}; }
        static Framerate sameAsSource() { return {}; }
        // The DNxHD frame rates, first the default.
        static QList<Framerate> dnxhdFramerates();

        QString label() const;
        QString id() const;
        bool operator==(const Framerate&) const = default;

        // The coded form; each field only when present. decoded() throws
        // CodingError for a field of another kind.
        QVariantMap encoded() const;
        static Framerate decoded(const QVariantMap& fields);
    };

    VideoFormat();

    bool allowCopyingOfCompatibleTrack() const { return m_allowCopyingOfCompatibleTrack; }
    void setAllowCopyingOfCompatibleTrack(bool allow) { assign(m_allowCopyingOfCompatibleTrack, allow); }
    ColorHandling colorHandling() const { return m_colorHandling; }
    void setColorHandling(ColorHandling handling) { assign(m_colorHandling, handling); }
    CustomQualityType customQualityType() const { return m_customQualityType; }
    void setCustomQualityType(CustomQualityType type) { assign(m_customQualityType, type); }
    // kbit/s, used with the custom quality; 0: none stored.
    int bitrate() const { return m_bitrate; }
    void setBitrate(int bitrate) { assign(m_bitrate, bitrate); }
    // The bitrate the custom quality encodes with, kbit/s: the stored one,
    // the default while none is stored. What the editors show.
    int customBitrate() const { return m_bitrate > 0 ? m_bitrate : defaultBitrate(); }
    Interlacement interlacement() const { return m_interlacement; }
    void setInterlacement(Interlacement interlacement) { assign(m_interlacement, interlacement); }
    // Set by presets whose output size must not be customised; only stored.
    bool doesNotAllowCustomSize() const { return m_doesNotAllowCustomSize; }
    void setDoesNotAllowCustomSize(bool value) { assign(m_doesNotAllowCustomSize, value); }
    // None keeps the source rate.
    const std::optional<Framerate>& framerate() const { return m_framerate; }
    void setFramerate(std::optional<Framerate> framerate) { assign(m_framerate, std::move(framerate)); }
    bool isHardwareAccelerationEnabled() const { return m_isHardwareAccelerationEnabled; }
    void setHardwareAccelerationEnabled(bool enabled) { assign(m_isHardwareAccelerationEnabled, enabled); }
    Quality quality() const { return m_quality; }
    void setQuality(Quality quality) { assign(m_quality, quality); }
    // Largest output frame, set by the owning preset; never persisted.
    const std::optional<Resolution>& resolutionRestriction() const { return m_resolutionRestriction; }
    void setResolutionRestriction(std::optional<Resolution> restriction) { assign(m_resolutionRestriction, restriction); }
    const std::optional<Scaling>& scaling() const { return m_scaling; }
    void setScaling(std::optional<Scaling> scaling) { assign(m_scaling, std::move(scaling)); }

    // The FFmpeg encoder; every concrete class names one.
    virtual QString codec(const VideoArgumentsContext& context) const;
    virtual int defaultBitrate() const { return 1200; }
    // Codec arguments the builder adds as they come.
    virtual QStringList encoderArguments(const VideoArgumentsContext& context) const;
    virtual QString alphaPixelFormat(const VideoArgumentsContext&) const { return QStringLiteral("yuv420p"); }
    // The target bitrate, kbit/s; 0 means none.
    virtual int effectiveBitrate(const VideoArgumentsContext& context) const;
    virtual QualityRanges bitrateRanges() const { return {}; }
    // Whether the source video track may be copied unchanged.
    virtual bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const;
    virtual std::optional<QString> encoderForNonHardwareAcceleratedConversions() const { return std::nullopt; }
    // The largest frame the output may have for the source; none: no limit.
    virtual std::optional<Resolution> effectiveResolutionRestriction(const std::optional<Resolution>& source,
                                                                     const GroupCustomizations& customizations) const;
    // The frame-rate value for FFmpeg; none keeps the source rate.
    virtual std::optional<QString> framerateArguments() const;
    virtual int maximumAllowedBitrate() const { return 100000; }
    virtual std::optional<Resolution> maximumResolution() const { return std::nullopt; }
    // An automatic bitrate between the quality's bounds, by frame size;
    // always even.
    virtual int estimatedBitrate(const VideoArgumentsContext& context, const QualityRanges& ranges) const;
    // When given, the builder writes only "-pix_fmt" with it.
    virtual std::optional<QString> pixelFormat(const VideoArgumentsContext&) const { return std::nullopt; }
    virtual int requiredResolutionMultiple() const { return 1; }
    // The output frame for the context's main video track. Without a track:
    // a fixed frame the restrictions impose, else 0 × 0.
    virtual Resolution outputResolution(const VideoArgumentsContext& context) const;
    virtual Resolution outputResolution(const Resolution& source, const VideoArgumentsContext& context) const;
    virtual bool shouldUseHardwareAcceleration(const VideoArgumentsContext& context) const;
    virtual QList<CustomQualityType> supportedQualityTypes() const { return {CustomQualityType::bitrate}; }
    bool supportsQualityType(CustomQualityType type) const { return supportedQualityTypes().contains(type); }
    virtual bool supportsAlpha(const VideoArgumentsContext&) const { return false; }
    virtual bool supportsHardwareAcceleration() const { return false; }
    // The output stream's codec tag, asked with the output container, the
    // source video track and the codec chosen for the output ("copy").
    virtual std::optional<QString> codecTag(Container container, const VideoTrack& track, const QString& codec) const;

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

protected:
    // The scaling that applies: the group's first, then the format's.
    const std::optional<Scaling>& activeScaling(const GroupCustomizations& customizations) const;
    // The base copy rule without the track's own codec check.
    bool baseCanBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const
    {
        return VideoFormat::canBeCopied(track, context);
    }

private:
    bool m_allowCopyingOfCompatibleTrack = true;
    ColorHandling m_colorHandling = ColorHandling::automatic;
    CustomQualityType m_customQualityType = CustomQualityType::bitrate;
    int m_bitrate = 0;
    Interlacement m_interlacement = Interlacement::automatic;
    bool m_doesNotAllowCustomSize = false;
    std::optional<Framerate> m_framerate;
    bool m_isHardwareAccelerationEnabled = true;
    Quality m_quality = Quality::medium;
    std::optional<Resolution> m_resolutionRestriction;
    std::optional<Scaling> m_scaling;
};

TALVO_KIT_ENUM(VideoFormat::ColorHandling, int, {automatic, 0, "Automatic"}, {sdr, 1, "SDR"}, {hdr, 2, "HDR"});
TALVO_KIT_ENUM(VideoFormat::CustomQualityType, int, {bitrate, 0, "Bitrate"},
               {constantRateFactor, 1, "CRF (Constant Rate Factor)"}, {constantQuality, 2, "CQ (Constant Quality)"});
TALVO_KIT_ENUM(VideoFormat::Interlacement, int, {automatic, 0, "Automatic"}, {deinterlace, 1, "Deinterlace"},
               {interlace, 2, "Interlace"});
