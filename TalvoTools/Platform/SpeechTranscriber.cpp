#include "TalvoTools/Platform/SpeechTranscriber.h"

#include "TalvoKit/Values/SpeechRecognitionLanguage.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <pocketsphinx.h>

#include <memory>

namespace {

// "<s>", "</s>", "<sil>", "[NOISE]", "++NOISE++": not words.
bool isFiller(const char* token)
{
    return !token || !*token || token[0] == '<' || token[0] == '[' || token[0] == '+';
}

// "the(2)": the second pronunciation of "the".
QString wordText(const char* token)
{
    QString text = QString::fromUtf8(token);
    if (text.endsWith(QLatin1Char(')'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            text.truncate(open);
    }
    return text;
}

struct DecoderDeleter final
{
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
struct ConfigurationDeleter final
{
    void operator()(cmd_ln_t* configuration) const { cmd_ln_free_r(configuration); }
};

QList<SpeechTranscriber::Word> utteranceWords(ps_decoder_t* decoder)
{
    QList<SpeechTranscriber::Word> words;
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
        const char* token = ps_seg_word(segment);
        if (isFiller(token))
            continue;
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(segment, &startFrame, &endFrame);
        words.append({wordText(token), startFrame / 100.0, (endFrame + 1) / 100.0});
    }
    return words;
}

} // namespace

bool SpeechTranscriber::isAvailable()
{
    return !installedLocales().isEmpty();
}

QStringList SpeechTranscriber::supportedLocales()
{
    return SpeechRecognitionLanguage::supportedLocales();
}

QStringList SpeechTranscriber::installedLocales()
{
    return SpeechRecognitionLanguage::installedLocales();
}

std::optional<QString> SpeechTranscriber::modelFolder(const QString& localeName)
{
    const std::optional<SpeechRecognitionLanguage> language = SpeechRecognitionLanguage::forLocale(localeName);
    if (!language)
        return std::nullopt;
    return language->modelFolder();
}

void SpeechTranscriber::transcribe(const QString& localeName, std::span<const qint16> samples, int rate,
                                   const ResultHandler& handler, const std::atomic_bool& cancelled)
{
    const std::optional<SpeechRecognitionLanguage> model = SpeechRecognitionLanguage::forLocale(localeName);
    if (!model)
        throw HVError(QStringLiteral("There is no speech recognition model for the locale “") + localeName
                      + QStringLiteral("”."));
    const std::optional<SpeechRecognitionLanguage::ModelFiles> files = model->modelFiles();
    if (!files)
        throw HVError(QStringLiteral("The speech recognition model for the locale “") + localeName
                      + QStringLiteral("” is not installed (") + model->modelFolder() + QStringLiteral(")."));
    if (rate != sampleRate)
        throw HVError(QStringLiteral("Speech recognition needs audio at 16000 Hz, not ") + QString::number(rate)
                      + QStringLiteral(" Hz."));

    const QByteArray acousticModel = QFile::encodeName(files->acousticModel);
    const QByteArray languageModel = QFile::encodeName(files->languageModel);
    const QByteArray dictionary = QFile::encodeName(files->dictionary);
    std::unique_ptr<cmd_ln_t, ConfigurationDeleter> configuration(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.constData(), "-lm", languageModel.constData(),
                    "-dict", dictionary.constData(), "-logfn", "/dev/null", nullptr));
    if (!configuration)
        throw HVError(QStringLiteral("The speech recognizer could not be configured."));
    // The decoder holds its own reference to the configuration.
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(ps_init(configuration.get()));
    if (!decoder)
        throw HVError(QStringLiteral("The speech recognizer could not load the model in ") + model->modelFolder()
                      + QLatin1Char('.'));

    if (ps_start_utt(decoder.get()) < 0)
        throw HVError(QStringLiteral("The speech recognizer could not start."));
    constexpr size_t chunk = 2048;
    bool inUtterance = false;
    for (size_t offset = 0; offset < samples.size(); offset += chunk) {
        if (cancelled)
            throw HVError(QStringLiteral("The transcription was cancelled."));
        const size_t count = std::min(chunk, samples.size() - offset);
        if (ps_process_raw(decoder.get(), samples.data() + offset, count, FALSE, FALSE) < 0)
            throw HVError(QStringLiteral("The speech recognizer failed to read the audio."));
        const bool inSpeech = ps_get_in_speech(decoder.get());
        if (inSpeech)
            inUtterance = true;
        if (!inSpeech && inUtterance) {
            // A pause ends the utterance: one final result.
            ps_end_utt(decoder.get());
            if (const QList<Word> words = utteranceWords(decoder.get()); !words.isEmpty())
                handler(words);
            if (ps_start_utt(decoder.get()) < 0)
                throw HVError(QStringLiteral("The speech recognizer could not go on."));
            inUtterance = false;
        }
    }
    ps_end_utt(decoder.get());
    if (const QList<Word> words = utteranceWords(decoder.get()); !words.isEmpty())
        handler(words);
}
