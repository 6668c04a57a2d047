#pragma once

#include "TalvoKit/Formats/Audio/AudioArgumentsContext.h"
#include "TalvoKit/Formats/Format.h"
#include "TalvoKit/Media/AudioTrack.h"

#include <QList>
#include <QStringList>

#include <optional>

// The base of every audio encoding. Holds the channel layout, sample rate and
// quality level and answers, for each output audio stream, whether the
// source may be copied and else which encoder, bitrate and encoder arguments.
class AudioFormat : public Format
{
    Q_OBJECT

public:
    enum class Channels { asSource = 0, mono = 1, stereo = 2, surround = 6 };

    AudioFormat();

    Channels channels() const { return m_channels; }
    void setChannels(Channels channels) { assign(m_channels, channels); }
    // In Hz; none follows the source.
    std::optional<int> frequency() const { return m_frequency; }
    void setFrequency(std::optional<int> frequency) { assign(m_frequency, frequency); }
    Quality quality() const { return m_quality; }
    void setQuality(Quality quality) { assign(m_quality, quality); }

    // Arguments particular to the encoder; appended last for the stream.
    virtual QStringList encoderArguments(const AudioArgumentsContext& context) const;
    // The bitrate or quality-factor arguments of the stream.
    virtual QStringList bitrateArguments(const AudioArgumentsContext& context) const;
    // Whether the source track may be stream-copied: not when a stereo source
    // is to become surround.
    virtual bool canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const;
    // The FFmpeg encoder. Every concrete format except NoAudioFormat names
    // one; asking the others stops the process.
    virtual QString codec(const AudioArgumentsContext& context) const;
    virtual int maximumNumberOfChannels() const { return 2; }
    // The sample rates the encoder takes, ascending; empty: any.
    virtual QList<int> supportedFrequencies() const { return {}; }
    virtual bool supportsSurroundAudio() const { return true; }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    Channels m_channels = Channels::asSource;
    std::optional<int> m_frequency;
    Quality m_quality = Quality::medium;
};

TALVO_KIT_ENUM(AudioFormat::Channels, int, {asSource, 0, "As Source"}, {mono, 1, "Mono"}, {stereo, 2, "Stereo"},
               {surround, 6, "Surround"});

// The marker of an output without audio: the builder writes "-an" for it.
class NoAudioFormat final : public AudioFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.no.audio"); }
    QString formatIdentifier() const override { return identifier(); }
    QString name() const override;
};
