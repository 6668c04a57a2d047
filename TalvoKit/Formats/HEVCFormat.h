#pragma once

#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"
#include "TalvoKit/Formats/VideoFormatAllowingCopyingOtherFormats.h"

// HEVC (H.265) output through the platform's hardware encoder where it
// exists and may be used, else through "libx265". The rate controls and
// automatic bitrates offered follow the encoder that can be used.
class HEVCFormat : public VariableBitrateVideoFormat, public VideoFormatAllowingCopyingOtherFormats
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.hevc"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("HEVC (H.265)"); }

    bool allowCopyingOfOtherCompatibleTracks() const override { return m_allowCopyingOfOtherCompatibleTracks; }
    void setAllowCopyingOfOtherCompatibleTracks(bool allow) override { assign(m_allowCopyingOfOtherCompatibleTracks, allow); }
    bool presetAllowsAdditionalFormats() const override { return m_presetAllowsAdditionalFormats; }
    void setPresetAllowsAdditionalFormats(bool allow) override { assign(m_presetAllowsAdditionalFormats, allow); }

    // Whether the hardware HEVC compressor takes constant-quality control;
    // asked once for the process.
    static bool canHardwareAcceleratedEncoderUseConstantQuality();

    QString codec(const VideoArgumentsContext& context) const override;
    // Only the hardware encoder carries an alpha channel.
    bool supportsAlpha(const VideoArgumentsContext& context) const override;
    QString alphaPixelFormat(const VideoArgumentsContext&) const override { return QStringLiteral("bgra"); }
    // The profile as the software encoder names it.
    QString profile(const VideoArgumentsContext& context) const;
    // The name written after "-profile:v".
    QString encoderProfile(const VideoArgumentsContext& context) const;
    QStringList encoderArguments(const VideoArgumentsContext& context) const override;
    QStringList constantRateFactorArguments(const VideoArgumentsContext& context) const override;
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override;
    std::optional<QString> codecTag(Container, const VideoTrack&, const QString&) const override { return QStringLiteral("hvc1"); }
    QList<CustomQualityType> supportedQualityTypes() const override;
    QualityRanges bitrateRanges() const override;
    QualityRanges maximumBitrateRanges() const override;

    std::optional<QString> encoderForNonHardwareAcceleratedConversions() const override { return QStringLiteral("libx265"); }
    int requiredResolutionMultiple() const override { return 2; }
    bool supportsHardwareAcceleration() const override { return true; }

    static QString hardwareEncoder() { return QStringLiteral("hevc_videotoolbox"); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    // The conversion's hardware decision: the base rule and a platform
    // encoder that exists.
    bool usesHardwareEncoder(const VideoArgumentsContext& context) const;
    // The format's switch is on and a platform encoder exists: the quality
    // choices and ranges of the hardware encoder apply.
    bool offersHardwareEncoder() const;

    bool m_allowCopyingOfOtherCompatibleTracks = false;
    bool m_presetAllowsAdditionalFormats = false;
};
