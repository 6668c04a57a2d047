#pragma once

#include "TalvoKit/Platform/SpeechVoice.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/Values/KitEnum.h"

#include <QLocale>

// Speaks text files with a voice and a rate into one AIFF file: the helper's
// "textToSpeech" with the voice's identifier, the rate as a whole
// percentage, the destination and each input's path and detected encoding's
// code. Stitched inputs are spoken as one text.
class TextToSpeechPreset final : public TextBasePreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("TextToSpeechPreset", "com.halvard.text.to.speech")

public:
    // The passage the preset editor speaks to try voice and rate.
    static QString samplePassage();

    // The sample passage, the default voice and rate.
    TextToSpeechPreset(QString identifier, QString name);

    std::optional<QString> pathExtension() override { return QStringLiteral("aiff"); }

    const QString& previewText() const { return m_previewText; }
    void setPreviewText(const QString& text);
    // 0 to 1; 0.5 is the voice's natural pace.
    float rate() const { return m_rate; }
    void setRate(float rate);
    // The voice is settled when it is first asked for: listing the installed
    // voices reads every voice file, which a run that never speaks skips.
    const SpeechVoice& voice() const;
    void setVoice(SpeechVoice voice);

    // The rate argument: rate times 100, cut toward zero; the default rate's
    // for a rate that is no finite number.
    static QString rateArgument(float rate);

    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;
    // The sample passage, the default voice, the default rate; the metadata
    // flag stays.
    void reset() override;

Q_SIGNALS:
    void previewTextChanged();
    void rateChanged();
    void voiceChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;

private:
    QString m_previewText;
    float m_rate = SpeechVoice::defaultRate;
    // Unsettled: the default voice, or the voice of the restored identifier
    // when one is installed.
    mutable std::optional<SpeechVoice> m_voice;
    std::optional<QString> m_restoredVoiceIdentifier;
};

// Transcribes the speech of an audio or video file (the first input only)
// into plain text or SRT subtitles: the helper's "speechToText" with the
// input, the destination, the output type and the language's locale name.
class SpeechToTextPreset final : public TextBasePreset
{
    Q_OBJECT
    TALVO_PRESET_CLASS("SpeechToTextPreset", "com.halvard.talvo.speech.to.text")

public:
    enum class OutputType { text, srt };

    // Text, in English (United States).
    SpeechToTextPreset(QString identifier, QString name);

    bool canHandleMedia(MediaFile::FileType type) const override;
    bool canHandleFile(const MediaFile& file) override;
    std::optional<QString> pathExtension() override { return QStringLiteral("txt"); }
    bool supportsStitching() const override { return false; }

    OutputType outputType() const { return m_outputType; }
    void setOutputType(OutputType outputType);
    const QLocale& language() const { return m_language; }
    void setLanguage(const QLocale& language);

    std::unique_ptr<ArgumentBuilder> createArgumentBuilder(const MediaFiles& files,
                                                           const GroupCustomizations& customizations,
                                                           const QUrl& destination) override;
    PersistedDictionary dictionaryRepresentation() override;

Q_SIGNALS:
    void outputTypeChanged();
    void languageChanged();

protected:
    bool restore(const PersistedDictionary& dictionary) override;

private:
    OutputType m_outputType = OutputType::text;
    QLocale m_language{QLocale::English, QLocale::UnitedStates};
};

TALVO_KIT_ENUM(SpeechToTextPreset::OutputType, QString, {text, QStringLiteral("text"), "Text"},
               {srt, QStringLiteral("srt"), "Subtitles (SRT)"});

namespace SpeechPresetKeys {
inline const PersistenceKey<QString> previewText{QStringLiteral("PreviewText")};
inline const PersistenceKey<QString> voiceName{QStringLiteral("VoiceName")};
inline const PersistenceKey<double> rate{QStringLiteral("Rate")};
inline const PersistenceKey<SpeechToTextPreset::OutputType> outputType{QStringLiteral("OutputType")};
inline const PersistenceKey<QString> language{QStringLiteral("Language")};
} // namespace SpeechPresetKeys
