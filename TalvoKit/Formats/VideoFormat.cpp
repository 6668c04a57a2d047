/*
 * Works out what a video codec does with one conversion from two sources: the format's own
 * settings and the group's customizations, which are asked first for scaling and bitrate. The size
 * limits lead to an output frame, and the frame's pixel count places the automatic bitrate within
 * the quality's range. The same scaling, bitrate and frame-rate answers also decide whether a
 * source track may be copied instead of encoded. Concrete codecs take part by overriding the
 * virtual limits, ranges and defaults used here. Loading goes through the setters and fills most
 * missing entries with defaults.
 */
#include "TalvoKit/Formats/VideoFormat.h"

#include "TalvoKit/Values/CodingError.h"

#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The names of the saved entries. They have to stay as they are, or settings saved under them are
// no longer found and load() treats them as missing.
const PersistenceKey<bool> allowCopyingKey(QStringLiteral("ZQAllowCopyingOfCompatibleTrack"));
const PersistenceKey<int> bitrateKey(QStringLiteral("ZQVideoBitrate"));
const PersistenceKey<VideoFormat::CustomQualityType> customQualityTypeKey(QStringLiteral("ZQCustomQualityType"));
const PersistenceKey<QVariantMap> scalingKey(QStringLiteral("ZQSizeRestriction"));
const PersistenceKey<VideoFormat::Interlacement> interlacementKey(QStringLiteral("ZQInterlacement"));
const PersistenceKey<VideoFormat::Framerate> framerateKey(QStringLiteral("ZQVideoFramerate"));
const PersistenceKey<VideoFormat::ColorHandling> colorHandlingKey(QStringLiteral("ColorHandling"));
const PersistenceKey<Format::Quality> qualityKey(QStringLiteral("ZQVideoQuality"));
const PersistenceKey<bool> hardwareAccelerationKey(QStringLiteral("ZQUseHardwareAcceleration"));

// A number as its shortest decimal text with at least one decimal ("25.0").
QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 25 comes out of QString::number() as "25" and becomes "25.0", while 29.97 stays as it is.
    // Exponent forms such as "1e+30" are left alone, since ".0" after the exponent would not be a
    // number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// The kbit/s the output's audio streams are expected to take: one stream for
// each counted audio source of the first input, at the group's audio
// bitrate, else the source's own, else 128.
int expectedAudioBitrate(const VideoArgumentsContext& context)
{
    // first() must not be called on an empty list. Without inputs no audio is expected and the
    // video may take the whole size.
    if (context.inputFiles.isEmpty())
        return 0;
    int total = 0;
    for (const AudioFile::AudioSource& source : context.inputFiles.first()->audioSources()) {
        if (!source.isEnabled())
            continue;
        if (context.customizations.audioBitrate) {
            total += *context.customizations.audioBitrate;
        } else {
            // A track that reports no bitrate still counts. Two enabled sources, one with 192 and
            // one with 0, add up to 192 + 128 = 320.
            const int bitrate = source.audioTrack().bitrate();
            total += bitrate > 0 ? bitrate : 128;
        }
    }
    return total;
}

} // namespace

// These rates carry no number, only the exact text for FFmpeg and a name. label() therefore shows
// the name, and framerateArguments() passes the text on unchanged.
QList<VideoFormat::Framerate> VideoFormat::Framerate::dnxhdFramerates()
{
    return {{std::nullopt, QStringLiteral("24000/1001"), QStringLiteral("23.967")},
            {std::nullopt, QStringLiteral("24"), QStringLiteral("24")},
            {std::nullopt, QStringLiteral("25"), QStringLiteral("25")},
            {std::nullopt, QStringLiteral("30000/1001"), QStringLiteral("29.97")},
            {std::nullopt, QStringLiteral("60000/1001"), QStringLiteral("59.94")}};
}

QString VideoFormat::Framerate::label() const
{
    if (name)
        return *name;
    if (!doubleValue)
        return Localized(QStringLiteral("Same as source"), KitEnums::kitBundle());
    // Whole rates lose their decimals, so 25.0 reads "25fps" and 29.97 reads "29.97fps".
    if (*doubleValue == std::floor(*doubleValue))
        return QString::number(qint64(*doubleValue)) + QStringLiteral("fps");
    return QString::number(*doubleValue, 'f', 2) + QStringLiteral("fps");
}

// Joins all three fields, so rates that differ in just one of them get different ids. NTSC gives
// "29.97:ntsc:NTSC" and the source rate "0.0:nil:nil".
QString VideoFormat::Framerate::id() const
{
    return shortestDecimal(doubleValue.value_or(0.0)) + QLatin1Char(':')
           + ffmpegArgumentValue.value_or(QStringLiteral("nil")) + QLatin1Char(':') + name.value_or(QStringLiteral("nil"));
}

// An absent field leaves no key at all, and decoded() relies on that to tell absent from present.
// The source rate becomes an empty map, which decodes to the source rate again.
QVariantMap VideoFormat::Framerate::encoded() const
{
    QVariantMap fields;
    if (doubleValue)
        fields.insert(QStringLiteral("doubleValue"), *doubleValue);
    if (ffmpegArgumentValue)
        fields.insert(QStringLiteral("ffmpegArgumentValue"), *ffmpegArgumentValue);
    if (name)
        fields.insert(QStringLiteral("name"), *name);
    return fields;
}

VideoFormat::Framerate VideoFormat::Framerate::decoded(const QVariantMap& fields)
{
    Framerate framerate;
    if (fields.contains(QStringLiteral("doubleValue"))) {
        const QVariant value = fields.value(QStringLiteral("doubleValue"));
        if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::LongLong)
            throw CodingError(CodingError::Kind::typeMismatch, {QStringLiteral("doubleValue")},
                              QStringLiteral("Expected a number."));
        framerate.doubleValue = value.toDouble();
    }
    // Each key is paired with a pointer to the field it fills, so both texts go through the same
    // check. An exception leaves the caller without a half-filled rate.
    for (const auto& [key, field] : {std::pair{QStringLiteral("ffmpegArgumentValue"), &framerate.ffmpegArgumentValue},
                                     std::pair{QStringLiteral("name"), &framerate.name}}) {
        if (!fields.contains(key))
            continue;
        const QVariant value = fields.value(key);
        if (value.typeId() != QMetaType::QString)
            throw CodingError(CodingError::Kind::typeMismatch, {key}, QStringLiteral("Expected a text."));
        *field = value.toString();
    }
    return framerate;
}

VideoFormat::VideoFormat() = default;

// The base class has no encoder to name, so reaching this stops the process.
QString VideoFormat::codec(const VideoArgumentsContext&) const
{
    HVFatalError(QStringLiteral("Must be overridden."));
}

QStringList VideoFormat::encoderArguments(const VideoArgumentsContext&) const
{
    return {};
}

// The group's bitrate wins over its size restriction, and both win over the format's quality.
// Subclasses that override this still call it for the cases they do not settle themselves.
int VideoFormat::effectiveBitrate(const VideoArgumentsContext& context) const
{
    const GroupCustomizations& customizations = context.customizations;
    if (customizations.bitrate)
        return *customizations.bitrate;
    if (customizations.fileSizeRestriction) {
        // The durations of all inputs are added up, so the allowed size is spread over the whole
        // running time.
        double seconds = 0;
        for (const VideoFile* file : context.inputFiles)
            seconds += file->duration();
        // A total of 0 cannot be divided by. The restriction then has no effect here and the
        // estimate by frame size is used.
        if (seconds > 0) {
            // The size counts in kilobytes, which times 8 and divided by seconds gives kbit/s.
            // 45000 over 600 seconds is 600; with one audio stream at 128 the video gets 472. If
            // the audio were expected to take 640, the video would get half of the total, 300.
            const auto total = qint64(double(*customizations.fileSizeRestriction) / seconds * 8.0);
            // The audio streams share the size: the video takes what they
            // leave, and half when they would leave nothing.
            qint64 video = total - expectedAudioBitrate(context);
            if (video <= 0)
                video = total / 2;
            // The limit is applied while the value is still 64 bits wide, so a large size over a
            // short duration cannot overflow the int.
            return int(std::min<qint64>(video, maximumAllowedBitrate()));
        }
        return estimatedBitrate(context, bitrateRanges());
    }
    if (m_quality == Quality::custom)
        return customBitrate();
    return estimatedBitrate(context, bitrateRanges());
}

// The pixel count selects how far into the range the result lies. A frame of 1280 x 720 has 921600
// pixels and gets 25 percent: a range of 1000 to 5000 gives 2000. Frames of 2400000 pixels or more
// get the upper end.
int VideoFormat::estimatedBitrate(const VideoArgumentsContext& context, const QualityRanges& ranges) const
{
    const Resolution frame = outputResolution(context);
    // Multiplied as floating point, since the product of two very large sides could overflow an
    // integer. An unknown frame of 0 x 0 falls into the first step and gets the range's minimum.
    const long double pixels = (long double)frame.width() * (long double)frame.height();
    int percent = 100;
    if (pixels < 20000)
        percent = 0;
    else if (pixels < 80000)
        percent = 2;
    else if (pixels < 260000)
        percent = 5;
    else if (pixels < 450000)
        percent = 10;
    else if (pixels < 1176000)
        percent = 25;
    else if (pixels < 2400000)
        percent = 60;
    const ClosedRange range = ranges.range(m_quality);
    qint64 result = range.minimum + qint64(double(percent) / 100.0 * double(range.maximum - range.minimum));
    // Odd results go up by one, for example 1251 to 1252.
    if (result % 2 != 0)
        result += 1;
    return int(result);
}

// Returns a reference to one of the two stored values, so the result must not outlive the
// customizations or the format.
const std::optional<Scaling>& VideoFormat::activeScaling(const GroupCustomizations& customizations) const
{
    return customizations.scaling ? customizations.scaling : m_scaling;
}

// Collects up to three limits and takes the smaller width and the smaller height independently.
// Limits of 1920 x 1080 and 1280 x 2000 give 1280 x 1080, a frame that neither of them names.
std::optional<Resolution> VideoFormat::effectiveResolutionRestriction(const std::optional<Resolution>& source,
                                                                      const GroupCustomizations& customizations) const
{
    QList<Resolution> limits;
    if (const std::optional<Scaling>& scaling = activeScaling(customizations))
        limits.append(scaling->resolutionRestriction(source));
    if (m_resolutionRestriction)
        limits.append(*m_resolutionRestriction);
    if (const std::optional<Resolution> maximum = maximumResolution())
        limits.append(*maximum);
    if (limits.isEmpty())
        return std::nullopt;
    qint64 width = limits.first().width();
    qint64 height = limits.first().height();
    for (const Resolution& limit : limits) {
        width = std::min(width, limit.width());
        height = std::min(height, limit.height());
    }
    const Resolution smallest(width, height);
    // A frame without bounds is reported as none, so callers need only one test for "no limit". If
    // just one side is bounded the frame is returned, with the other side still at the unlimited
    // value.
    if (smallest == Resolution::resolutionWithoutLimits())
        return std::nullopt;
    return smallest;
}

// The order matters: scale first, then fit into the limits, and adjust to the required multiple
// last, because fitting can produce sides that are not multiples.
Resolution VideoFormat::outputResolution(const Resolution& source, const VideoArgumentsContext& context) const
{
    const std::optional<Resolution> restriction = effectiveResolutionRestriction(source, context.customizations);
    if (!restriction)
        return source.ensuringDimensions(requiredResolutionMultiple());
    Resolution candidate = source;
    if (const std::optional<Scaling>& scaling = activeScaling(context.customizations))
        candidate = scaling->resolution(source);
    return candidate.fitting(*restriction, false).ensuringDimensions(requiredResolutionMultiple());
}

Resolution VideoFormat::outputResolution(const VideoArgumentsContext& context) const
{
    if (const VideoTrack* track = context.mainVideoTrack())
        return outputResolution(track->resolution(), context);
    // No source frame: only a frame the restrictions fix on both sides.
    const std::optional<Resolution> restriction = effectiveResolutionRestriction(std::nullopt, context.customizations);
    // An unlimited side is recognised by this value, so a limit on the width alone does not count
    // as a frame. The result is then 0 x 0, and estimatedBitrate() answers with its lowest step.
    const qint64 unlimited = Resolution::resolutionWithoutLimits().width();
    if (restriction && restriction->width() < unlimited && restriction->height() < unlimited)
        return restriction->ensuringDimensions(requiredResolutionMultiple());
    return Resolution::zero();
}

bool VideoFormat::canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const
{
    const GroupCustomizations& customizations = context.customizations;
    // Tested before everything else: with the copy quality no customization and no limit below can
    // refuse the copy.
    if (m_quality == Quality::copy)
        return true;
    if (customizations.isStitching && customizations.disableConcatStitching)
        return false;
    // Each of these asks for a different stream than the source holds, which only encoding can
    // deliver.
    if (customizations.speedAdjustment || customizations.bitrate || customizations.maxBitrate
        || customizations.fileSizeRestriction)
        return false;
    if (!m_allowCopyingOfCompatibleTrack)
        return false;
    if (customizations.transform != GroupCustomizations::Transform::none)
        return false;
    if (const std::optional<Scaling>& scaling = activeScaling(customizations)) {
        // The scaling settles only the size; the other rules still apply.
        if (scaling->resolution(track.resolution()) != track.resolution())
            return false;
    } else if (const std::optional<Resolution> maximum = maximumResolution();
               maximum && (track.resolution().width() > maximum->width() || track.resolution().height() > maximum->height())) {
        return false;
    }
    if (track.bitrate() > maximumAllowedBitrate())
        return false;
    // Only a custom target below the track's own bitrate calls for encoding. With a target of 3000
    // a track of 5000 is encoded, while one of 2000 passes this test, as encoding it at a higher
    // rate would gain nothing.
    if (m_quality == Quality::custom && m_customQualityType == CustomQualityType::bitrate
        && effectiveBitrate(context) < track.bitrate())
        return false;
    const std::optional<QString> framerate = framerateArguments();
    if (!framerate)
        return true;
    // The tolerance absorbs the rounding to two decimals in framerateArguments(): 23.976 is
    // written "23.98", which is 0.004 away and still matches. 30 against 29.97 differs by 0.03 and
    // does not.
    if (std::abs(track.framesPerSecond() - HV::StringProtocol::doubleValue(*framerate)) >= 0.01)
        return false;
    return m_colorHandling == ColorHandling::automatic;
}

// The text meant for FFmpeg goes before the number, so NTSC gives "ntsc" and not "29.97". A rate
// with only a number, such as 25, gives "25.00", and one with neither keeps the source rate.
std::optional<QString> VideoFormat::framerateArguments() const
{
    if (m_quality == Quality::copy || !m_framerate)
        return std::nullopt;
    if (m_framerate->ffmpegArgumentValue)
        return m_framerate->ffmpegArgumentValue;
    if (!m_framerate->doubleValue)
        return std::nullopt;
    return QString::number(*m_framerate->doubleValue, 'f', 2);
}

bool VideoFormat::shouldUseHardwareAcceleration(const VideoArgumentsContext& context) const
{
    // Only an explicit false from the group decides here. Otherwise the format's own setting
    // counts, so the group can forbid the hardware encoder but cannot turn it on against that
    // setting.
    if (context.customizations.hardwareAccelerationEnabled == false) {
        HVLog("Not allowing HW acceleration: disabled in customizations");
        return false;
    }
    if (!m_isHardwareAccelerationEnabled)
        HVLog("Not allowing HW acceleration: disabled in format settings");
    return m_isHardwareAccelerationEnabled;
}

std::optional<QString> VideoFormat::codecTag(Container, const VideoTrack&, const QString&) const
{
    return std::nullopt;
}

// The resolution restriction and doesNotAllowCustomSize() are not written, so whoever owns the
// format has to set them again after loading.
PersistedDictionary VideoFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary;
    PersistedValue::write(dictionary, allowCopyingKey, m_allowCopyingOfCompatibleTrack);
    PersistedValue::write(dictionary, bitrateKey, m_bitrate);
    PersistedValue::write(dictionary, customQualityTypeKey, m_customQualityType);
    PersistedValue::write(dictionary, scalingKey,
                          m_scaling ? std::optional<QVariantMap>(m_scaling->dictionaryRepresentation()) : std::nullopt);
    PersistedValue::write(dictionary, interlacementKey, m_interlacement);
    PersistedValue::write(dictionary, framerateKey, m_framerate);
    PersistedValue::write(dictionary, colorHandlingKey, m_colorHandling);
    PersistedValue::write(dictionary, qualityKey, m_quality);
    PersistedValue::write(dictionary, hardwareAccelerationKey, m_isHardwareAccelerationEnabled);
    return dictionary;
}

// Most settings missing from the dictionary return to their defaults, whatever the object held
// before. The frame rate and the scaling are the exceptions and keep their present value.
void VideoFormat::load(const PersistedDictionary& dictionary)
{
    Format::load(dictionary);
    setAllowCopyingOfCompatibleTrack(PersistedValue::read(dictionary, allowCopyingKey).value_or(true));
    // defaultBitrate() is virtual, so a missing entry takes the default of the concrete codec.
    setBitrate(PersistedValue::read(dictionary, bitrateKey).value_or(defaultBitrate()));
    setCustomQualityType(PersistedValue::read(dictionary, customQualityTypeKey).value_or(CustomQualityType::bitrate));
    setInterlacement(PersistedValue::read(dictionary, interlacementKey).value_or(Interlacement::automatic));
    // Separates a missing key from one that is there but reads as none: the first leaves the frame
    // rate alone, the second clears it to the source rate.
    if (dictionary.contains(framerateKey.rawValue))
        setFramerate(PersistedValue::read(dictionary, framerateKey));
    setQuality(PersistedValue::read(dictionary, qualityKey).value_or(Quality::medium));
    setHardwareAccelerationEnabled(PersistedValue::read(dictionary, hardwareAccelerationKey).value_or(true));
    setColorHandling(PersistedValue::read(dictionary, colorHandlingKey).value_or(ColorHandling::automatic));
    // Same rule as for the frame rate: without the key the scaling stays, and a key that reads as
    // none removes it.
    if (dictionary.contains(scalingKey.rawValue)) {
        const std::optional<QVariantMap> scaling = PersistedValue::read(dictionary, scalingKey);
        setScaling(scaling ? std::optional<Scaling>(Scaling::fromDictionary(*scaling)) : std::nullopt);
    }
}
