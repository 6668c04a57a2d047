/*
 * Chooses between the platform's HEVC encoder and libx265, and derives profile, arguments, quality
 * types and bitrate ranges from that choice. Two tests run side by side: usesHardwareEncoder()
 * decides for a given conversion, while offersHardwareEncoder() needs no context and steers what
 * can be offered beforehand. codec(), supportsAlpha() and the profile methods follow the first,
 * the quality types and ranges the second. Keeping them apart matters, because a conversion can
 * still fall back to libx265 when hardware is offered.
 */
#include "TalvoKit/Formats/HEVCFormat.h"

#include "TalvoKit/Platform/HardwareEncoderCheck.h"
#include "TalvoKit/Values/LowPowerSetting.h"

#include <QFileInfo>

#include <mutex>

namespace {

// Not the key H264Format uses for its own copy setting, so the two values stay separate in saved
// dictionaries.
const PersistenceKey<bool> allowCopyingKey(QStringLiteral("AllowCopyingOfOtherCompatibleTracks"));

} // namespace

bool HEVCFormat::canHardwareAcceleratedEncoderUseConstantQuality()
{
    static std::once_flag once;
    static bool accepts = false;
    // call_once makes concurrent first callers wait for the one running check, so none of them
    // reads the initial false. Later calls return the stored answer.
    std::call_once(once, [] { accepts = HardwareEncoderCheck::hevcEncoderAcceptsConstantQuality(); });
    return accepts;
}

bool HEVCFormat::usesHardwareEncoder(const VideoArgumentsContext& context) const
{
    return HardwareEncoderCheck::isAvailable(hardwareEncoder()) && shouldUseHardwareAcceleration(context);
}

bool HEVCFormat::offersHardwareEncoder() const
{
    return isHardwareAccelerationEnabled() && HardwareEncoderCheck::isAvailable(hardwareEncoder());
}

QString HEVCFormat::codec(const VideoArgumentsContext& context) const
{
    return usesHardwareEncoder(context) ? hardwareEncoder() : QStringLiteral("libx265");
}

bool HEVCFormat::supportsAlpha(const VideoArgumentsContext& context) const
{
    return usesHardwareEncoder(context);
}

QString HEVCFormat::profile(const VideoArgumentsContext& context) const
{
    // SDR handling settles on main without looking at the source. Both other cases follow the
    // source's colour space, unlike H264Format, which does so for HDR handling only.
    if (colorHandling() == ColorHandling::sdr)
        return QStringLiteral("main");
    const VideoTrack* track = context.mainVideoTrack();
    if (!track || !track->colorspace())
        return QStringLiteral("main");
    const QString& colorspace = *track->colorspace();
    const bool tenBit = colorspace.contains(QLatin1String("p10"));
    // Tested first, so a 4:4:4 source that also names bt709 still gets the 4:4:4 profile, on
    // either encoder.
    if (colorspace.contains(QLatin1String("444")))
        return QStringLiteral("main444-10");
    if (colorspace.contains(QLatin1String("bt709"), Qt::CaseInsensitive) || colorspace.contains(QLatin1String("422"))) {
        // The hardware path keeps the bit depth but not the 4:2:2 sampling in the name:
        // "yuv422p10le" gives main10 here and main422-10 with libx265.
        if (usesHardwareEncoder(context))
            return tenBit ? QStringLiteral("main10") : QStringLiteral("main");
        return tenBit ? QStringLiteral("main422-10") : QStringLiteral("main10");
    }
    // Other sources are told apart by depth alone: "yuv420p10le" with bt2020 gives main10, plain
    // "yuv420p" gives main.
    return colorspace.contains(QLatin1String("420p10")) ? QStringLiteral("main10") : QStringLiteral("main");
}

QString HEVCFormat::encoderProfile(const VideoArgumentsContext& context) const
{
    const QString name = profile(context);
    // The platform encoder has its own name for its richest profile and does not know the x265
    // names. A "yuv444p" source, for example, yields main444-10 from profile() and is written as
    // main42210.
    if (codec(context) == hardwareEncoder()
        && (name == QLatin1String("main422-10") || name == QLatin1String("main444-10")))
        return QStringLiteral("main42210");
    return name;
}

QStringList HEVCFormat::encoderArguments(const VideoArgumentsContext& context) const
{
    const bool hardware = codec(context) == hardwareEncoder();
    QStringList arguments;
    // The constant-bitrate, low-power, software-fallback and alpha options
    // exist only on the platform encoder, the x265 parameters only on x265.
    if (hardware && context.customizations.fileSizeRestriction)
        arguments << QStringLiteral("-constant_bit_rate") << QStringLiteral("1");
    if (hardware && LowPowerSetting::isOn(LowPowerSetting::Store::application))
        arguments << QStringLiteral("-power_efficient") << QStringLiteral("1");
    if (hardware) {
        arguments << QStringLiteral("-allow_sw") << QStringLiteral("1");
        const VideoTrack* track = context.mainVideoTrack();
        // The alpha option is written only when HDR handling is on and the source's colour space
        // starts with "argb".
        if (colorHandling() == ColorHandling::hdr && track && track->colorspace()
            && track->colorspace()->startsWith(QLatin1String("argb")))
            arguments << QStringLiteral("-alpha_quality") << QStringLiteral("1.0");
    }
    // Puts the index at the front of an MP4 file, so playback can begin before the whole file has
    // arrived.
    if (QFileInfo(context.outputURL.path()).suffix() == QLatin1String("mp4"))
        arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart");
    arguments << QStringLiteral("-profile:v") << encoderProfile(context);
    if (!hardware && colorHandling() == ColorHandling::sdr)
        arguments << QStringLiteral("-x265-params") << QStringLiteral("no-hdr=1");
    return arguments;
}

QStringList HEVCFormat::constantRateFactorArguments(const VideoArgumentsContext& context) const
{
    // The preset is written together with the rate factor, so this mode encodes at x265's "fast"
    // setting.
    return {QStringLiteral("-crf"), QString::number(constantRateFactor(context)), QStringLiteral("-preset"),
            QStringLiteral("fast")};
}

bool HEVCFormat::canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const
{
    if (!VideoFormat::canBeCopied(track, context))
        return false;
    // An H.264 track needs both permissions, and the user's one is off by default, so normally
    // only HEVC tracks are copied.
    if (m_presetAllowsAdditionalFormats && m_allowCopyingOfOtherCompatibleTracks
        && track.format().startsWith(QLatin1String("h264")))
        return true;
    return track.format().startsWith(QLatin1String("hevc"));
}

QList<VideoFormat::CustomQualityType> HEVCFormat::supportedQualityTypes() const
{
    // Without hardware all three types are offered. With it, rate factor is dropped because that
    // control belongs to libx265, and constant quality stays only if the platform encoder accepts
    // it.
    if (!offersHardwareEncoder())
        return {CustomQualityType::bitrate, CustomQualityType::constantRateFactor, CustomQualityType::constantQuality};
    if (canHardwareAcceleratedEncoderUseConstantQuality())
        return {CustomQualityType::bitrate, CustomQualityType::constantQuality};
    return {CustomQualityType::bitrate};
}

QualityRanges HEVCFormat::bitrateRanges() const
{
    // The upper ends are higher for hardware, which needs more bits than libx265 for similar
    // quality.
    if (offersHardwareEncoder())
        return {{400, 7000}, {500, 9000}, {600, 11000}, {700, 15000}};
    return {{300, 4000}, {400, 5000}, {500, 6000}, {600, 7000}};
}

QualityRanges HEVCFormat::maximumBitrateRanges() const
{
    if (offersHardwareEncoder())
        return {{500, 9000}, {600, 11000}, {700, 13000}, {800, 20000}};
    return {{500, 5000}, {600, 6000}, {700, 7000}, {800, 8000}};
}

PersistedDictionary HEVCFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VariableBitrateVideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, allowCopyingKey, m_allowCopyingOfOtherCompatibleTracks);
    return dictionary;
}

void HEVCFormat::load(const PersistedDictionary& dictionary)
{
    VariableBitrateVideoFormat::load(dictionary);
    // A missing key means copying is off, the opposite of H264Format's default.
    setAllowCopyingOfOtherCompatibleTracks(PersistedValue::read(dictionary, allowCopyingKey).value_or(false));
}
