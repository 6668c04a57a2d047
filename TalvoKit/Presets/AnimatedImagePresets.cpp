/*
 * Supplies what sets the animated picture formats apart from ordinary video: a stored loop count
 * and frame rate, forced HDR handling, a reduced feature set and, for AVIF, an encoder chosen by
 * frame size. AnimationFormat reads and writes its two values under keys that the subclass passes
 * in, so one implementation serves different key names. The AVIF codec and its extra arguments
 * both follow from frameSize(), which keeps the two in agreement.
 */
#include "TalvoKit/Presets/AnimatedImagePresets.h"

#include "TalvoKit/Media/VideoFile.h"

AnimationFormat::AnimationFormat(QString loopCountKey, QString framerateKey, bool forcesHDR)
    : m_loopCountKey(std::move(loopCountKey)), m_framerateKey(std::move(framerateKey)), m_forcesHDR(forcesHDR)
{
    if (m_forcesHDR)
        setColorHandling(ColorHandling::hdr);
}

PersistedDictionary AnimationFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, m_framerateKey, m_integralFramerate);
    PersistedValue::write(dictionary, m_loopCountKey, m_loopCount);
    return dictionary;
}

void AnimationFormat::load(const PersistedDictionary& dictionary)
{
    VideoFormat::load(dictionary);
    setIntegralFramerate(PersistedValue::read(dictionary, m_framerateKey).value_or(15));
    setLoopCount(PersistedValue::read(dictionary, m_loopCountKey).value_or(0));
    // Must follow the base load: whatever colour handling that leaves behind, a forcing format
    // ends up as HDR again.
    if (m_forcesHDR)
        setColorHandling(ColorHandling::hdr);
}

Preset::FeatureSet animationFeatureSet(Preset::FeatureSet features)
{
    using Feature = Preset::Feature;
    for (Feature feature : {Feature::bitrate, Feature::fileSizeRestriction, Feature::audioBitrate,
                            Feature::audioVolumeAdjustment, Feature::transform})
        features.remove(feature);
    // Inserted even if the video preset's set came without it.
    features.insert(Feature::sizeRestriction);
    return features;
}

// --- APNG ---

QString APNG::Preset::staticDefaultName()
{
    return QStringLiteral("APNG");
}

TALVO_PRESET_CLASS_DEFINITION(APNG::Preset)

std::unique_ptr<AudioFormat> APNG::Preset::createAudioFormat()
{
    return fixedAACFormat();
}

// --- AVIF ---

QString AVIFAnimation::Format::encoder(const Resolution& frame)
{
    // Both sides must pass: 640 by 360 goes to libsvtav1, while 641 by 360 (odd width) and 640 by
    // 62 (too low) go to libaom-av1.
    const auto takenBySVT = [](qint64 side) { return side >= 64 && side % 2 == 0; };
    return takenBySVT(frame.width()) && takenBySVT(frame.height()) ? QStringLiteral("libsvtav1")
                                                                   : QStringLiteral("libaom-av1");
}

Resolution AVIFAnimation::Format::frameSize(const VideoArgumentsContext& context) const
{
    const VideoFile* main = context.inputFiles.isEmpty() ? nullptr : context.inputFiles.first();
    // With a crop the output size is worked out from the cropped area, which can change the
    // encoder. An empty input list leaves the pointer null and takes the path below.
    if (main && main->crop())
        return outputResolution(main->crop()->resolution(), context);
    return outputResolution(context);
}

QStringList AVIFAnimation::Format::encoderArguments(const VideoArgumentsContext& context) const
{
    QStringList arguments = AlphaAnimationFormat::encoderArguments(context);
    // libaom's default speed takes minutes for a few frames.
    if (codec(context) == QLatin1String("libaom-av1"))
        arguments << QStringLiteral("-cpu-used") << QStringLiteral("6") << QStringLiteral("-row-mt")
                  << QStringLiteral("1");
    return arguments;
}

QString AVIFAnimation::Preset::staticDefaultName()
{
    return Localized(QStringLiteral("AVIF Animation"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(AVIFAnimation::Preset)

std::unique_ptr<AudioFormat> AVIFAnimation::Preset::createAudioFormat()
{
    return fixedAACFormat();
}

// --- WebP ---

QString WebPAnimation::Preset::staticDefaultName()
{
    return Localized(QStringLiteral("WebP Animation"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(WebPAnimation::Preset)

std::unique_ptr<AudioFormat> WebPAnimation::Preset::createAudioFormat()
{
    return fixedAACFormat();
}

// --- GIF ---

QString GIFAnimation::Preset::staticDefaultName()
{
    return Localized(QStringLiteral("GIF Animation"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(GIFAnimation::Preset)

std::unique_ptr<AudioFormat> GIFAnimation::Preset::createAudioFormat()
{
    // GIF has no sound, so this preset takes no audio format where the other three take the fixed
    // AAC one.
    return std::make_unique<NoAudioFormat>();
}

GIFAnimation::Format& GIFAnimation::Preset::gifFormat()
{
    if (auto* format = dynamic_cast<GIFAnimation::Format*>(&videoFormat()))
        return *format;
    setVideoFormat(createVideoFormat());
    // The static cast holds because createVideoFormat() of this final class makes a
    // GIFAnimation::Format. The new format starts from the defaults, 0 loops and 15 frames per
    // second.
    return static_cast<GIFAnimation::Format&>(videoFormat());
}
