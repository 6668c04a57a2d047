/*
 * Turns the H.264 settings and a conversion's context into an encoder name, encoder arguments, a
 * profile, a pixel format and bitrates. The hardware decision starts in
 * shouldUseHardwareAcceleration(), codec() narrows it by level and source colour space, and
 * encoderArguments() goes by the name codec() returns. Bitrates come from the base class and are
 * scaled by output height for hardware encoding. Copying a source track is judged apart from
 * encoding, and load() restores the settings that dictionaryRepresentation() writes.
 */
#include "TalvoKit/Formats/H264Format.h"

#include "TalvoKit/Platform/HardwareEncoderCheck.h"
#include "TalvoKit/Values/LowPowerSetting.h"

#include "HVCore/Logging/HVLog.h"

namespace {

// These strings are the names in saved dictionaries. After renaming one, load() would no longer
// find the saved value and would fall back to its default.
const PersistenceKey<bool> allowCopyingOfHEVCTracksKey(QStringLiteral("ZQAllowCopyingOfHEVCTracks"));
const PersistenceKey<int> forcedKeyframeIntervalKey(QStringLiteral("ZQForcedKeyframeInterval"));
const PersistenceKey<H264Format::Profile> profileKey(QStringLiteral("Profile"));

} // namespace

bool H264Format::shouldUseHardwareAcceleration(const VideoArgumentsContext& context) const
{
    if (!VideoFormat::shouldUseHardwareAcceleration(context)) {
        HVLog("Not allowing HW acceleration: inherited");
        return false;
    }
    if (!HardwareEncoderCheck::isAvailable(hardwareEncoder())) {
        HVLog("Not allowing HW acceleration: no hardware encoder available");
        return false;
    }
    // Tests whether an interval is set, not its value, so a stored 0 also rules the hardware
    // encoder out.
    if (m_forcedKeyframeInterval) {
        HVLog("Not allowing HW acceleration: forced key frame interval");
        return false;
    }
    return true;
}

QString H264Format::codec(const VideoArgumentsContext& context) const
{
    // The level is ten times its usual name, so 21 (level 2.1) goes to libx264 before hardware is
    // considered, while the default 52 passes.
    if (m_level < 30)
        return QStringLiteral("libx264");
    if (!shouldUseHardwareAcceleration(context))
        return QStringLiteral("libx264");
    // Only HDR handling keeps the source's sample format. A source such as "yuv422p10le" or 8-bit
    // "yuv444p" is then sent to libx264; a missing track or colour space does not block hardware.
    if (colorHandling() == ColorHandling::hdr) {
        const VideoTrack* track = context.mainVideoTrack();
        if (track && track->colorspace()
            && (track->colorspace()->contains(QLatin1String("444")) || track->colorspace()->contains(QLatin1String("422"))
                || track->colorspace()->contains(QLatin1String("p10")))) {
            HVLog("Not allowing HW acceleration: we are manintaining colorspace and there's a 10-bit colorspace.");
            return QStringLiteral("libx264");
        }
    }
    return hardwareEncoder();
}

H264Format::Profile H264Format::profile(const VideoArgumentsContext& context) const
{
    // Outside HDR handling the stored profile is used as it is, whatever the source looks like.
    if (colorHandling() != ColorHandling::hdr)
        return m_profile;
    const VideoTrack* track = context.mainVideoTrack();
    if (!track || !track->colorspace())
        return m_profile;
    const QString& colorspace = *track->colorspace();
    // The order decides the result, because one description can match several tests: "yuv444p10le"
    // with bt709 gives high444, "yuv420p10le" with bt709 gives high10, and "yuv420p" with bt709
    // gives high even when the stored profile is main.
    if (colorspace.contains(QLatin1String("444")))
        return Profile::high444;
    if (colorspace.contains(QLatin1String("422")))
        return Profile::high422;
    if (colorspace.contains(QLatin1String("420p10")))
        return Profile::high10;
    if (colorspace.contains(QLatin1String("bt709"), Qt::CaseInsensitive))
        return Profile::high;
    return m_profile;
}

QStringList H264Format::encoderArguments(const VideoArgumentsContext& context) const
{
    // Compares the result of codec() instead of asking shouldUseHardwareAcceleration(), so the
    // level and colour-space rules count too and libx264 never receives a hardware-only option.
    const bool hardware = codec(context) == hardwareEncoder();
    QStringList arguments{QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    // The low-power, constant-bitrate and software-fallback options exist
    // only on the platform encoder.
    if (hardware && LowPowerSetting::isOn(LowPowerSetting::Store::application))
        arguments << QStringLiteral("-power_efficient") << QStringLiteral("1");
    if (hardware && context.customizations.fileSizeRestriction)
        arguments << QStringLiteral("-constant_bit_rate") << QStringLiteral("1");
    // Reached with libx264 only, since a set interval already keeps codec() from choosing the
    // hardware encoder.
    if (m_forcedKeyframeInterval)
        arguments << QStringLiteral("-keyint_min") << QString::number(*m_forcedKeyframeInterval);
    arguments << QStringLiteral("-level") << QString::number(m_level);
    arguments << QStringLiteral("-profile:v") << KitEnums::rawValue(profile(context));
    if (hardware && isHardwareAccelerationEnabled())
        arguments << QStringLiteral("-allow_sw") << QStringLiteral("1");
    return arguments;
}

std::optional<QString> H264Format::pixelFormat(const VideoArgumentsContext& context) const
{
    const Profile written = profile(context);
    // These profiles stand for more than 8-bit 4:2:0, so forcing "yuv420p" would undo them. With
    // automatic handling and a stored profile of high10, for instance, no pixel format is
    // requested.
    if (written == Profile::high10 || written == Profile::high422 || written == Profile::high444)
        return std::nullopt;
    if (colorHandling() == ColorHandling::automatic)
        return QStringLiteral("yuv420p");
    return std::nullopt;
}

// Works on the output height after resizing, not the source height: 720 gives 1, 1080 gives 3 and
// 2160 gives 5. Without a main video track the factor is 1, which leaves the bitrate unchanged.
int H264Format::hardwareMultiplier(const VideoArgumentsContext& context) const
{
    const VideoTrack* track = context.mainVideoTrack();
    if (!track)
        return 1;
    const qint64 height = outputResolution(track->resolution(), context).height();
    if (height < 721)
        return 1;
    if (height <= 2000)
        return 3;
    return 5;
}

// Scales the base class's figure when hardware may be used and nothing fixes the rate: an estimate
// of 4000 at an output height of 1080 becomes 12000. A file-size limit also blocks scaling, as a
// tripled rate would overshoot the size aimed at.
int H264Format::effectiveBitrate(const VideoArgumentsContext& context) const
{
    const int base = VariableBitrateVideoFormat::effectiveBitrate(context);
    if (!shouldUseHardwareAcceleration(context))
        return base;
    // The multiplier raises the estimates only, never a custom bitrate.
    if (context.customizations.bitrate || context.customizations.fileSizeRestriction || bitrate() > 0
        || quality() == Quality::custom)
        return base;
    return base * hardwareMultiplier(context);
}

int H264Format::effectiveMaximumBitrate(const VideoArgumentsContext& context) const
{
    const int base = VariableBitrateVideoFormat::effectiveMaximumBitrate(context);
    if (!shouldUseHardwareAcceleration(context))
        return base;
    // Looks at the maximum's own settings, so a custom average bitrate alone does not stop the
    // maximum from being scaled.
    if (context.customizations.maxBitrate || context.customizations.fileSizeRestriction || maximumBitrate() > 0
        || quality() == Quality::custom)
        return base;
    return base * hardwareMultiplier(context);
}

bool H264Format::canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const
{
    if (!VideoFormat::canBeCopied(track, context))
        return false;
    // An HEVC track passes only when both the preset and the user's setting allow it. The base
    // class has already had its veto, so neither flag can override that refusal.
    if (m_presetAllowsAdditionalFormats && m_allowCopyingOfOtherCompatibleTracks
        && track.format().startsWith(QLatin1String("hevc")))
        return true;
    return track.format().startsWith(QLatin1String("h264"));
}

std::optional<QString> H264Format::codecTag(Container, const VideoTrack& track, const QString& codec) const
{
    // Apple's players expect HEVC in MP4 and MOV files under the "hvc1" tag. Only a copied HEVC
    // track needs it here; encoded output and copied H.264 keep the default tag.
    if (codec == QLatin1String("copy") && track.format().startsWith(QLatin1String("hevc")))
        return QStringLiteral("hvc1");
    return std::nullopt;
}

QList<VideoFormat::CustomQualityType> H264Format::supportedQualityTypes() const
{
    // No conversion is at hand here, so the choice rests on the format's switch and the encoder's
    // presence alone.
    if (isHardwareAccelerationEnabled() && HardwareEncoderCheck::isAvailable(hardwareEncoder()))
        return {CustomQualityType::bitrate, CustomQualityType::constantQuality};
    return {CustomQualityType::bitrate, CustomQualityType::constantRateFactor};
}

PersistedDictionary H264Format::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VariableBitrateVideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, allowCopyingOfHEVCTracksKey, m_allowCopyingOfOtherCompatibleTracks);
    PersistedValue::write(dictionary, forcedKeyframeIntervalKey, m_forcedKeyframeInterval);
    PersistedValue::write(dictionary, profileKey, m_profile);
    return dictionary;
}

void H264Format::load(const PersistedDictionary& dictionary)
{
    VariableBitrateVideoFormat::load(dictionary);
    // Missing keys reset to the defaults, so loading into a used object leaves no old value
    // behind: copying allowed, no forced interval, profile high. The level and the preset's
    // permission are not stored and stay as they are.
    setAllowCopyingOfOtherCompatibleTracks(PersistedValue::read(dictionary, allowCopyingOfHEVCTracksKey).value_or(true));
    setForcedKeyframeInterval(PersistedValue::read(dictionary, forcedKeyframeIntervalKey));
    setProfile(PersistedValue::read(dictionary, profileKey).value_or(Profile::high));
}
