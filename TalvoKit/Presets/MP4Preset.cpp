/*
 * Builds the audio and video formats of the MP4 and MKV presets and keeps the video format in step
 * with the chosen encoder. The encoder field decides which class createVideoFormat makes;
 * setEncoder changes the field, builds the matching format, carries the shared settings over and
 * installs it. The two tunings, reset and restore all start from the encoder, because the settings
 * that follow belong to the format it selects.
 */
#include "TalvoKit/Presets/MP4Preset.h"

#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Presets/DeviceBasedPreset.h"

QString MP4Preset::staticDefaultName()
{
    return QStringLiteral("MP4");
}

TALVO_PRESET_CLASS_DEFINITION(MP4Preset)

QString MKVPreset::staticDefaultName()
{
    return QStringLiteral("MKV");
}

TALVO_PRESET_CLASS_DEFINITION(MKVPreset)

MP4Preset::MP4Preset(QString identifier, QString name) : VideoPreset(std::move(identifier), std::move(name)) {}

std::unique_ptr<AudioFormat> MP4Preset::createAudioFormat()
{
    auto format = std::make_unique<AACFormat>();
    // Tests the real class of this object at run time: a preset that also derives from
    // DeviceBasedPreset skips the call and keeps the format's own default.
    if (!dynamic_cast<DeviceBasedPreset*>(this))
        format->setPresetAllowsAdditionalFormats(true);
    return format;
}

std::unique_ptr<VideoFormat> MP4Preset::createVideoFormat()
{
    std::unique_ptr<VideoFormat> format;
    if (m_encoder == Encoder::hevc)
        format = std::make_unique<HEVCFormat>();
    else
        format = std::make_unique<H264Format>();
    // A cast to a reference throws std::bad_cast on failure, so each format class made above must
    // also implement VideoFormatAllowingCopyingOtherFormats.
    if (!dynamic_cast<DeviceBasedPreset*>(this))
        dynamic_cast<VideoFormatAllowingCopyingOtherFormats&>(*format).setPresetAllowsAdditionalFormats(true);
    return format;
}

void MP4Preset::setEncoder(Encoder encoder)
{
    // Setting the same encoder again leaves the present format object and its settings untouched.
    if (m_encoder == encoder)
        return;
    m_encoder = encoder;
    Q_EMIT encoderChanged();

    // createVideoFormat reads m_encoder, so the field has to be assigned before this call.
    // videoFormat() still returns the old object until the last line, which lets the settings be
    // copied across.
    std::unique_ptr<VideoFormat> created = createVideoFormat();
    auto& next = dynamic_cast<VariableBitrateVideoFormat&>(*created);
    auto& previous = dynamic_cast<VariableBitrateVideoFormat&>(videoFormat());
    next.setQuality(previous.quality());
    next.setAllowCopyingOfCompatibleTrack(previous.allowCopyingOfCompatibleTrack());
    next.setScaling(previous.scaling());
    next.setColorHandling(previous.colorHandling());
    next.setFramerate(previous.framerate());
    next.setBitrate(previous.bitrate());
    next.setMaximumBitrate(previous.maximumBitrate());
    next.setCrf(previous.crf());
    next.setConstantQuality(previous.constantQuality());
    next.setInterlacement(previous.interlacement());
    next.setHardwareAccelerationEnabled(previous.isHardwareAccelerationEnabled());
    next.setCustomQualityType(previous.customQualityType());
    // A quality type copied from the old encoder may not exist in the new one. The first supported
    // type wins: if constant quality is unsupported but constant rate factor is supported, the
    // latter is chosen; if none is, bitrate stays. Other quality levels skip this check.
    if (next.quality() == Format::Quality::custom && !next.supportsQualityType(next.customQualityType())) {
        using enum VideoFormat::CustomQualityType;
        VideoFormat::CustomQualityType chosen = bitrate;
        for (VideoFormat::CustomQualityType candidate : {constantQuality, constantRateFactor, bitrate}) {
            if (next.supportsQualityType(candidate)) {
                chosen = candidate;
                break;
            }
        }
        next.setCustomQualityType(chosen);
    }
    // Must stay last: it replaces the format that previous refers to.
    setVideoFormat(std::move(created));
}

void MP4Preset::configure(bool allowsCopying, int constantQuality)
{
    // Has to come first, since the cast below throws unless the current format is an HEVCFormat.
    setEncoder(Encoder::hevc);
    auto& format = dynamic_cast<HEVCFormat&>(videoFormat());
    format.setHardwareAccelerationEnabled(true);
    format.setAllowCopyingOfCompatibleTrack(allowsCopying);
    format.setQuality(Format::Quality::custom);
    format.setCustomQualityType(VideoFormat::CustomQualityType::constantQuality);
    format.setConstantQuality(constantQuality);
}

void MP4Preset::configureForSmallFile()
{
    configure(false, 40);
}

void MP4Preset::configureForHighQuality()
{
    configure(true, 70);
}

PersistedDictionary MP4Preset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = VideoPreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, MP4PresetKeys::encoder, m_encoder);
    return dictionary;
}

bool MP4Preset::restore(const PersistedDictionary& dictionary)
{
    // Written to the field directly, so neither the signal nor the copying of settings in
    // setEncoder runs. It precedes the base restore so that a format created from there on matches
    // the stored encoder; a dictionary without the key gives H.264.
    m_encoder = PersistedValue::read(dictionary, MP4PresetKeys::encoder).value_or(Encoder::h264);
    return VideoPreset::restore(dictionary);
}

void MP4Preset::reset()
{
    // H.264 first, so that the video settings go back to H.264's own.
    setEncoder(Encoder::h264);
    VideoPreset::reset();
}
