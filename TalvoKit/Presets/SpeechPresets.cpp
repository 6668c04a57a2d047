/*
 * Implements the two speech conversions, text to speech and speech to text, as presets that hold
 * settings and builders that turn them into positional arguments for the helper. Setters return
 * early on an equal value and otherwise emit a change signal, while restore() assigns the fields
 * directly and emits none itself. The voice is the one setting resolved late: restore() keeps just
 * its identifier, and voice() looks it up when asked.
 */
#include "TalvoKit/Presets/SpeechPresets.h"

#include "TalvoKit/Arguments/Helper/ImageProcessorArgumentBuilderBase.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/TextFile.h"

#include "HVCore/Localization/Localized.h"

#include <cmath>

namespace {

// Lists the action, voice, rate and destination, then a path and encoding pair for each file, so
// two files give eight arguments.
class TextToSpeechArgumentBuilder final : public ArgumentBuilderBase<TextFile, TextToSpeechPreset>
{
public:
    using ArgumentBuilderBase::ArgumentBuilderBase;

    QCoro::Task<QStringList> buildArguments() override
    {
        if (files().isEmpty())
            throw ImageProcessorArgumentBuilderBase<TextFile, TextToSpeechPreset>::noInputError();
        QStringList arguments{TalvoToolsConversion::rawValue(TalvoToolsConversion::Action::textToSpeech),
                              preset().voice().identifier(), TextToSpeechPreset::rateArgument(preset().rate()),
                              destinationURL().toLocalFile()};
        for (const std::shared_ptr<TextFile>& file : files()) {
            arguments.append(sourcePath(*file));
            // Throws for an encoding that is not supported, so one such file stops the whole list.
            arguments.append(TextBasePreset::encodingArgument(*file));
        }
        co_return arguments;
    }

    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::talvoToolsConversion(); }
};

// Exactly five arguments; only the first input is transcribed.
class SpeechToTextArgumentBuilder final : public ArgumentBuilderBase<AudioFile, SpeechToTextPreset>
{
public:
    using ArgumentBuilderBase::ArgumentBuilderBase;

    QCoro::Task<QStringList> buildArguments() override
    {
        if (files().isEmpty())
            throw ImageProcessorArgumentBuilderBase<AudioFile, SpeechToTextPreset>::noInputError();
        // For SRT output in the default language the list ends with the destination, "srt" and
        // "en_US".
        co_return QStringList{TalvoToolsConversion::rawValue(TalvoToolsConversion::Action::speechToText),
                              sourcePath(*files().constFirst()), destinationURL().toLocalFile(),
                              KitEnums::rawValue(preset().outputType()), preset().language().name()};
    }

    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::talvoToolsConversion(); }
};

// The fallback of SpeechToTextPreset::restore(). It has to match the initial value of m_language
// in the header, so that a new preset and one restored without a language agree.
QLocale defaultLanguage()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

// MARK: - TextToSpeechPreset

QString TextToSpeechPreset::samplePassage()
{
    return QStringLiteral("The quick brown fox jumps over the lazy dog. It’s a calm evening by the river, and the "
                          "boats drift slowly home.");
}

TextToSpeechPreset::TextToSpeechPreset(QString identifier, QString name)
    : TextBasePreset(std::move(identifier), std::move(name)), m_previewText(samplePassage())
{
}

// Settles the voice on the first call and keeps it in a mutable member, which lets the method be
// const. A restored identifier with no matching voice gives the default voice. The returned
// reference is good only until restore() clears that member.
const SpeechVoice& TextToSpeechPreset::voice() const
{
    if (!m_voice) {
        std::optional<SpeechVoice> restored;
        if (m_restoredVoiceIdentifier)
            restored = SpeechVoice::voice(*m_restoredVoiceIdentifier);
        m_voice = restored.value_or(SpeechVoice::defaultVoice());
    }
    return *m_voice;
}

QString TextToSpeechPreset::staticDefaultName()
{
    return QStringLiteral("Text to Speech");
}

TALVO_PRESET_CLASS_DEFINITION(TextToSpeechPreset)

void TextToSpeechPreset::setPreviewText(const QString& text)
{
    if (m_previewText == text)
        return;
    m_previewText = text;
    Q_EMIT previewTextChanged();
}

void TextToSpeechPreset::setRate(float rate)
{
    if (m_rate == rate)
        return;
    m_rate = rate;
    Q_EMIT rateChanged();
}

void TextToSpeechPreset::setVoice(SpeechVoice voice)
{
    // Compares through voice() rather than the member, so that an unsettled voice is resolved
    // first and choosing the one already in effect emits nothing.
    if (this->voice() == voice)
        return;
    m_voice = std::move(voice);
    Q_EMIT voiceChanged();
}

QString TextToSpeechPreset::rateArgument(float rate)
{
    // Comes before the conversion, because turning NaN or infinity into an integer is undefined.
    if (!std::isfinite(rate))
        rate = SpeechVoice::defaultRate;
    const float percentage = rate * 100.0f;
    // A rate of 0.5 gives "50" and 0.999 gives "99".
    return QString::number(qint64(std::trunc(percentage)));
}

std::unique_ptr<ArgumentBuilder> TextToSpeechPreset::createArgumentBuilder(const MediaFiles& files,
                                                                           const GroupCustomizations& customizations,
                                                                           const QUrl& destination)
{
    return std::make_unique<TextToSpeechArgumentBuilder>(*this, castFiles<TextFile>(files), customizations, destination);
}

PersistedDictionary TextToSpeechPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = TextBasePreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, SpeechPresetKeys::previewText, m_previewText);
    PersistedValue::write(dictionary, SpeechPresetKeys::voiceName, voice().identifier());
    // A double holds every float exactly, so restore() can narrow it back to the same rate.
    PersistedValue::write(dictionary, SpeechPresetKeys::rate, double(m_rate));
    return dictionary;
}

// Goes through the setters, so signals go out just for the values that change.
void TextToSpeechPreset::reset()
{
    setPreviewText(samplePassage());
    setVoice(SpeechVoice::defaultVoice());
    setRate(SpeechVoice::defaultRate);
}

bool TextToSpeechPreset::restore(const PersistedDictionary& dictionary)
{
    // A missing text is restored as empty, not as the sample passage of a new preset.
    m_previewText = PersistedValue::read(dictionary, SpeechPresetKeys::previewText).value_or(QString());
    m_restoredVoiceIdentifier = PersistedValue::read(dictionary, SpeechPresetKeys::voiceName);
    // Without this, voice() would go on returning the voice settled earlier and ignore the
    // identifier just read.
    m_voice.reset();
    m_rate = float(PersistedValue::read(dictionary, SpeechPresetKeys::rate).value_or(SpeechVoice::defaultRate));
    return TextBasePreset::restore(dictionary);
}

// MARK: - SpeechToTextPreset

SpeechToTextPreset::SpeechToTextPreset(QString identifier, QString name)
    : TextBasePreset(std::move(identifier), std::move(name))
{
}

QString SpeechToTextPreset::staticDefaultName()
{
    return Localized(QStringLiteral("Transcribe"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(SpeechToTextPreset)

bool SpeechToTextPreset::canHandleMedia(MediaFile::FileType type) const
{
    return type == MediaFile::FileType::audio || type == MediaFile::FileType::video;
}

bool SpeechToTextPreset::canHandleFile(const MediaFile& file)
{
    // The type alone decides; the file's tracks are not looked at here.
    return canHandleMedia(file.mediaFileType());
}

void SpeechToTextPreset::setOutputType(OutputType outputType)
{
    if (m_outputType == outputType)
        return;
    m_outputType = outputType;
    Q_EMIT outputTypeChanged();
}

void SpeechToTextPreset::setLanguage(const QLocale& language)
{
    if (m_language == language)
        return;
    m_language = language;
    Q_EMIT languageChanged();
}

std::unique_ptr<ArgumentBuilder> SpeechToTextPreset::createArgumentBuilder(const MediaFiles& files,
                                                                           const GroupCustomizations& customizations,
                                                                           const QUrl& destination)
{
    return std::make_unique<SpeechToTextArgumentBuilder>(*this, castFiles<AudioFile>(files), customizations, destination);
}

PersistedDictionary SpeechToTextPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = TextBasePreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, SpeechPresetKeys::outputType, m_outputType);
    // The same form of name as in the helper's arguments, such as "en_US".
    PersistedValue::write(dictionary, SpeechPresetKeys::language, m_language.name());
    return dictionary;
}

bool SpeechToTextPreset::restore(const PersistedDictionary& dictionary)
{
    m_outputType = PersistedValue::read(dictionary, SpeechPresetKeys::outputType).value_or(OutputType::text);
    // Set before the read, so that a missing entry also ends at the default and not at the
    // language held before.
    m_language = defaultLanguage();
    if (const std::optional<QString> name = PersistedValue::read(dictionary, SpeechPresetKeys::language)) {
        // A name that reads as no language keeps the default.
        const QLocale locale(*name);
        // Qt yields the C locale for a name it cannot interpret, so "de_DE" is taken up and an
        // unreadable name is not.
        if (locale.language() != QLocale::C)
            m_language = locale;
    }
    return TextBasePreset::restore(dictionary);
}
