#pragma once

#include "TalvoKit/Presets/SelfBuildingVideoPreset.h"

// The presets that turn a video into an animated picture: APNG, animated
// AVIF and WebP, and GIF (whose frames the conversion helper encodes). Each
// namespace holds the preset and, except APNG, the format with the
// animation's loop count and frame rate; the builders come from the
// argument-builder library (ArgumentBuilders::install()).

// The loop count and frame rate of an animated output, stored under the
// keys of the format class.
class AnimationFormat : public VideoFormat
{
    Q_OBJECT

public:
    // −1 plays once, 0 loops forever, n ≥ 1 loops n times.
    qint64 loopCount() const { return m_loopCount; }
    void setLoopCount(qint64 count) { assign(m_loopCount, count); }
    // Frames per second of the animation (the GIF payload reads it).
    qint64 integralFramerate() const { return m_integralFramerate; }
    void setIntegralFramerate(qint64 framerate) { assign(m_integralFramerate, framerate); }

    PersistedDictionary dictionaryRepresentation() const override;
    // Missing or non-integer values load as 0 loops and 15 frames per second.
    void load(const PersistedDictionary& dictionary) override;

protected:
    AnimationFormat(QString loopCountKey, QString framerateKey, bool forcesHDR);

private:
    PersistenceKey<qint64> m_loopCountKey;
    PersistenceKey<qint64> m_framerateKey;
    bool m_forcesHDR;
    qint64 m_loopCount = 0;
    qint64 m_integralFramerate = 15;
};

// The AVIF and WebP formats: HDR colour handling (kept after every load),
// alpha as "bgra", never a copy of the source stream.
class AlphaAnimationFormat : public AnimationFormat
{
    Q_OBJECT

public:
    QString alphaPixelFormat(const VideoArgumentsContext&) const override { return QStringLiteral("bgra"); }
    bool supportsAlpha(const VideoArgumentsContext&) const override { return true; }
    bool canBeCopied(const VideoTrack&, const VideoArgumentsContext&) const override { return false; }

protected:
    AlphaAnimationFormat(QString loopCountKey, QString framerateKey)
        : AnimationFormat(std::move(loopCountKey), std::move(framerateKey), true)
    {
    }
};

namespace APNG {

class Format final : public VideoFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.apng.format"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("APNG"); }
};

class Preset final : public SelfBuildingVideoPreset<Preset>
{
    Q_OBJECT
    TALVO_PRESET_CLASS("APNG.Preset", "com.halvard.apng")

public:
    Preset(QString identifier, QString name) : SelfBuildingVideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::apng}; }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override { return std::make_unique<APNG::Format>(); }
};

} // namespace APNG

// The features of the AVIF, GIF and WebP presets: the video preset's without
// bitrate, file size, audio bitrate, volume and transform, with the size
// restriction.
Preset::FeatureSet animationFeatureSet(Preset::FeatureSet videoFeatures);

namespace AVIFAnimation {

class Format final : public AlphaAnimationFormat
{
    Q_OBJECT

public:
    Format() : AlphaAnimationFormat(QStringLiteral("LoopCount"), QStringLiteral("IntegralFramerate")) {}
    static QString identifier() { return QStringLiteral("com.halvard.avif.animation.format"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("AVIF"); }
    // SVT-AV1, which takes frames of even sides of at least 64 pixels only;
    // libaom (at a quick speed) for every other frame size.
    QString codec(const VideoArgumentsContext& context) const override { return encoder(frameSize(context)); }
    QStringList encoderArguments(const VideoArgumentsContext& context) const override;

    static QString encoder(const Resolution& frame);
    // The frame the output gets from the main input (its crop included).
    Resolution frameSize(const VideoArgumentsContext& context) const;
};

class Preset final : public SelfBuildingVideoPreset<Preset>
{
    Q_OBJECT
    TALVO_PRESET_CLASS("AVIFAnimation.Preset", "com.halvard.avif.animation")

public:
    Preset(QString identifier, QString name) : SelfBuildingVideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::avif}; }
    FeatureSet customizableFeatureSet() override { return animationFeatureSet(VideoPreset::customizableFeatureSet()); }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override { return std::make_unique<AVIFAnimation::Format>(); }
};

} // namespace AVIFAnimation

namespace WebPAnimation {

class Format final : public AlphaAnimationFormat
{
    Q_OBJECT

public:
    Format() : AlphaAnimationFormat(QStringLiteral("ZQLoopCount"), QStringLiteral("ZQIntegralFramerate")) {}
    static QString identifier() { return QStringLiteral("com.halvard.webp.animation.format"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("WebP"); }
    QString codec(const VideoArgumentsContext&) const override { return QStringLiteral("libwebp"); }
};

class Preset final : public SelfBuildingVideoPreset<Preset>
{
    Q_OBJECT
    TALVO_PRESET_CLASS("WebPAnimation.Preset", "com.halvard.webp.animation")

public:
    Preset(QString identifier, QString name) : SelfBuildingVideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::webP}; }
    FeatureSet customizableFeatureSet() override { return animationFeatureSet(VideoPreset::customizableFeatureSet()); }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override { return std::make_unique<WebPAnimation::Format>(); }
};

} // namespace WebPAnimation

namespace GIFAnimation {

class Format final : public AnimationFormat
{
    Q_OBJECT

public:
    Format() : AnimationFormat(QStringLiteral("ZQLoopCount"), QStringLiteral("ZQIntegralFramerate"), false) {}
    static QString identifier() { return QStringLiteral("com.halvard.gif.animation.format"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override { return QStringLiteral("GIF"); }
};

class Preset final : public SelfBuildingVideoPreset<Preset>
{
    Q_OBJECT
    TALVO_PRESET_CLASS("GIFAnimation.Preset", "com.halvard.gif.animation")

public:
    Preset(QString identifier, QString name) : SelfBuildingVideoPreset(std::move(identifier), std::move(name)) {}
    QList<Format::Container> supportedContainers() const override { return {Format::Container::gif}; }
    FeatureSet customizableFeatureSet() override { return animationFeatureSet(VideoPreset::customizableFeatureSet()); }
    // The preset's format as the GIF format (a format of another class put
    // in its place is replaced by a new one).
    GIFAnimation::Format& gifFormat();

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override { return std::make_unique<GIFAnimation::Format>(); }
};

} // namespace GIFAnimation
