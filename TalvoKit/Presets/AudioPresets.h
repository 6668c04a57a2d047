/*
 * Declares the concrete audio presets as thin classes over AudioPreset, which holds the state and
 * the conversion logic. A class contributes its identifier strings, a file extension and the
 * format it creates; some add a reset() that restores start settings. The base calls these
 * overrides when it needs them: createAudioFormat() on the first read of the format, and reset()
 * when settings go back to their start. The lossless and lossy layers in between only group the
 * classes.
 */
#pragma once

#include "TalvoKit/Presets/AudioPreset.h"

// The grouping classes of the lossless and lossy audio presets; they add
// nothing.
class LosslessAudioPreset : public AudioPreset
{
    Q_OBJECT

protected:
    using AudioPreset::AudioPreset;
};

// The inherited constructor stays protected as in AudioPreset, so this class can be derived from
// but not created directly. Each concrete class therefore declares its own public constructor.
class LossyAudioPreset : public AudioPreset
{
    Q_OBJECT

protected:
    using AudioPreset::AudioPreset;
};

// The concrete audio presets. Each makes its own format with the start
// settings of its class; the lossless presets marked so re-apply them on
// reset() while the format is still of the class they make.

class AIFFPreset final : public LosslessAudioPreset
{
    // The first argument repeats the class name as text, so renaming the class means deciding
    // whether the string changes with it.
    TALVO_PRESET_CLASS("AIFFPreset", "com.halvard.aiff")
public:
    AIFFPreset(QString identifier, QString name) : LosslessAudioPreset(std::move(identifier), std::move(name)) {}
    // Given without the leading dot, as in the other classes here.
    std::optional<QString> pathExtension() override { return QStringLiteral("aiff"); }
    // The base answers false, and AIFF is the only preset in this header that overrides it.
    bool supportsPictureStream() const override { return true; }
    // Needed because the base reset loads an empty dictionary, which does not bring back the 24
    // bits and 44100 Hz chosen in createAudioFormat().
    void reset() override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

class AppleLosslessPreset final : public LosslessAudioPreset
{
    TALVO_PRESET_CLASS("AppleLosslessPreset", "com.halvard.apple.lossless")
public:
    AppleLosslessPreset(QString identifier, QString name) : LosslessAudioPreset(std::move(identifier), std::move(name)) {}
    // M4APreset returns the same extension, so "m4a" alone does not tell lossless output from AAC;
    // the identifier does.
    std::optional<QString> pathExtension() override { return QStringLiteral("m4a"); }
    void reset() override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

class CAFPreset final : public LosslessAudioPreset
{
    TALVO_PRESET_CLASS("CAFPreset", "com.halvard.caf")
public:
    CAFPreset(QString identifier, QString name) : LosslessAudioPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("caf"); }
    // Puts back 24 bits and 44100 Hz, but only while the format is a PCMFormat.
    void reset() override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

// Has no reset() because its format is created without start settings; the base reset is enough.
class FLACPreset final : public LosslessAudioPreset
{
    TALVO_PRESET_CLASS("FLACPreset", "com.halvard.flac")
public:
    FLACPreset(QString identifier, QString name) : LosslessAudioPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("flac"); }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

class WAVPreset final : public LosslessAudioPreset
{
    TALVO_PRESET_CLASS("WAVPreset", "com.halvard.wav")
public:
    WAVPreset(QString identifier, QString name) : LosslessAudioPreset(std::move(identifier), std::move(name)) {}
    // Shared with the A-law and mu-law presets below, so three presets write "wav" files and the
    // extension cannot identify the preset.
    std::optional<QString> pathExtension() override { return QStringLiteral("wav"); }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

class PCMALAWPreset final : public LosslessAudioPreset
{
    // The identifier extends that of WAVPreset with the encoding, which keeps the two apart
    // although their extension is equal.
    TALVO_PRESET_CLASS("PCMALAWPreset", "com.halvard.wav.pcm.alaw")
public:
    PCMALAWPreset(QString identifier, QString name) : LosslessAudioPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("wav"); }
    // Restores 8 bits, 8000 Hz and mono after the base reset.
    void reset() override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

// Mirrors PCMALAWPreset in extension and start settings; only the format class, the identifier and
// the name differ.
class PCMULAWPreset final : public LosslessAudioPreset
{
    TALVO_PRESET_CLASS("PCMULAWPreset", "com.halvard.wav.pcm.ulaw")
public:
    PCMULAWPreset(QString identifier, QString name) : LosslessAudioPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("wav"); }
    void reset() override;

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

// Not final, unlike the other concrete presets, because M4APreset and AudioBookPreset derive from
// it to reuse its format.
class AACPreset : public LossyAudioPreset
{
    TALVO_PRESET_CLASS("AACPreset", "com.halvard.acc")
public:
    AACPreset(QString identifier, QString name) : LossyAudioPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("aac"); }

protected:
    // Called through the virtual table for the two derived presets as well, as neither overrides
    // it.
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

// The same AAC audio format as its base under another extension, name and identifier; format
// changes belong in AACPreset.
class M4APreset final : public AACPreset
{
    TALVO_PRESET_CLASS("M4APreset", "com.halvard.m4a")
public:
    M4APreset(QString identifier, QString name) : AACPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("m4a"); }
};

// Like M4APreset, differs from AACPreset in extension, name and identifier. Being derived from
// AACPreset, it also matches a dynamic_cast to that class, so code that tells them apart has to
// test the derived classes first.
class AudioBookPreset final : public AACPreset
{
    TALVO_PRESET_CLASS("AudioBookPreset", "com.halvard.audio.book")
public:
    AudioBookPreset(QString identifier, QString name) : AACPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("m4b"); }
};

// A sibling of MP3Preset, not its base: each creates its own format class, so settings of one do
// not reach the other.
class MP2Preset final : public LossyAudioPreset
{
    TALVO_PRESET_CLASS("MP2Preset", "com.halvard.mp2")
public:
    MP2Preset(QString identifier, QString name) : LossyAudioPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("mp2"); }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

class MP3Preset final : public LossyAudioPreset
{
    TALVO_PRESET_CLASS("MP3Preset", "com.halvard.mp3")
public:
    MP3Preset(QString identifier, QString name) : LossyAudioPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("mp3"); }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

class VobPreset final : public LossyAudioPreset
{
    TALVO_PRESET_CLASS("VobPreset", "com.halvard.ogg")
public:
    VobPreset(QString identifier, QString name) : LossyAudioPreset(std::move(identifier), std::move(name)) {}
    // The container extension for Vorbis audio, which is the name the preset shows.
    std::optional<QString> pathExtension() override { return QStringLiteral("ogg"); }

protected:
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};

class WMAPreset final : public LossyAudioPreset
{
    TALVO_PRESET_CLASS("WMAPreset", "com.halvard.wma")
public:
    WMAPreset(QString identifier, QString name) : LossyAudioPreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("wma"); }

protected:
    // Sets no start values, so a WMA preset begins with the defaults of WMAFormat.
    std::unique_ptr<AudioFormat> createAudioFormat() override;
};
