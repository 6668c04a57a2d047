#pragma once

#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"
#include "TalvoKit/Formats/VideoFormatAllowingCopyingOtherFormats.h"

// H.264 output through the platform's hardware encoder where it exists and
// may be used, else through "libx264".
class H264Format : public VariableBitrateVideoFormat, public VideoFormatAllowingCopyingOtherFormats
{
    Q_OBJECT

public:
    enum class Profile { baseline, main, high, high10, high422, high444 };

    static QString identifier() { return QStringLiteral("com.halvard.h264"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("H.264"); }

    bool allowCopyingOfOtherCompatibleTracks() const override { return m_allowCopyingOfOtherCompatibleTracks; }
    void setAllowCopyingOfOtherCompatibleTracks(bool allow) override { assign(m_allowCopyingOfOtherCompatibleTracks, allow); }
    bool presetAllowsAdditionalFormats() const override { return m_presetAllowsAdditionalFormats; }
    void setPresetAllowsAdditionalFormats(bool allow) override { assign(m_presetAllowsAdditionalFormats, allow); }
    // Minimum key-frame interval in frames; when set the hardware encoder is
    // not used.
    std::optional<int> forcedKeyframeInterval() const { return m_forcedKeyframeInterval; }
    void setForcedKeyframeInterval(std::optional<int> interval) { assign(m_forcedKeyframeInterval, interval); }
    // Level times ten; below 30 the software encoder is used. Not persisted.
    int level() const { return m_level; }
    void setLevel(int level) { assign(m_level, level); }
    Profile profile() const { return m_profile; }
    void setProfile(Profile profile) { assign(m_profile, profile); }

    // The platform encoder, or "libx264".
    QString codec(const VideoArgumentsContext& context) const override;
    // The hardware decision: the base rule, the platform encoder exists, no
    // forced key-frame interval.
    bool shouldUseHardwareAcceleration(const VideoArgumentsContext& context) const override;
    // The profile written for the conversion (HDR handling follows the
    // source's colour space).
    Profile profile(const VideoArgumentsContext& context) const;
    QStringList encoderArguments(const VideoArgumentsContext& context) const override;
    std::optional<QString> pixelFormat(const VideoArgumentsContext& context) const override;
    int effectiveBitrate(const VideoArgumentsContext& context) const override;
    int effectiveMaximumBitrate(const VideoArgumentsContext& context) const override;
    bool canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const override;
    std::optional<QString> codecTag(Container container, const VideoTrack& track, const QString& codec) const override;
    // Constant quality on the hardware encoder, constant rate factor on
    // "libx264".
    QList<CustomQualityType> supportedQualityTypes() const override;

    std::optional<QString> encoderForNonHardwareAcceleratedConversions() const override { return QStringLiteral("libx264"); }
    int maximumAllowedBitrate() const override { return 220000; }
    std::optional<Resolution> maximumResolution() const override
    {
        return Resolution::resolutionWithoutLimits();
    }
    int requiredResolutionMultiple() const override { return 2; }
    bool supportsHardwareAcceleration() const override { return true; }
    QualityRanges bitrateRanges() const override
    {
        return {{500, 2500}, {600, 3100}, {800, 3800}, {900, 6900}};
    }
    QualityRanges maximumBitrateRanges() const override
    {
        return {{700, 3500}, {800, 4300}, {1000, 6000}, {1200, 9200}};
    }

    static QString hardwareEncoder() { return QStringLiteral("h264_videotoolbox"); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    // The multiplier the hardware encoder needs for the output's height.
    int hardwareMultiplier(const VideoArgumentsContext& context) const;

    bool m_allowCopyingOfOtherCompatibleTracks = true;
    std::optional<int> m_forcedKeyframeInterval;
    int m_level = 52;
    bool m_presetAllowsAdditionalFormats = false;
    Profile m_profile = Profile::high;
};

TALVO_KIT_ENUM(H264Format::Profile, QString, {baseline, QStringLiteral("baseline"), "Baseline"},
               {main, QStringLiteral("main"), "Main"}, {high, QStringLiteral("high"), "High"},
               {high10, QStringLiteral("high10"), "High 10"}, {high422, QStringLiteral("high422"), "High 422"},
               {high444, QStringLiteral("high444"), "High 444"});
