#include "TalvoTools/Platform/SpeechTranscriber.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <pocketsphinx.h>

#include <memory>

namespace {

const QString modelRoot = QStringLiteral("/usr/share/pocketsphinx/model");

struct ModelEntry final
{
    QString locale;      // as the lists show it
    QStringList aliases; // the names that reach it
    QString folder;      // under the model root
};

// Locale → model.
const QList<ModelEntry>& modelTable()
{
    static const QList<ModelEntry> table{
        {QStringLiteral("en_US"), {QStringLiteral("en_US"), QStringLiteral("en-US"), QStringLiteral("en")},
         QStringLiteral("en-us")},
    };
    return table;
}

const ModelEntry* entry(const QString& localeName)
{
    const QString canonical = QLocale(localeName).name();
    for (const ModelEntry& candidate : modelTable()) {
        if (candidate.aliases.contains(localeName)
            || (QLocale(localeName).language() != QLocale::C && candidate.aliases.contains(canonical)))
            return &candidate;
    }
    return nullptr;
}

QString folderOf(const ModelEntry& model)
{
    return modelRoot + QLatin1Char('/') + model.folder;
}

// Debian's layout of a model folder: the acoustic model, the language model
// and the dictionary.
struct ModelFiles final
{
    QString acousticModel;
    QString languageModel;
    QString dictionary;
};

std::optional<ModelFiles> modelFiles(const ModelEntry& model)
{
    const QString folder = folderOf(model);
    const ModelFiles files{folder + QLatin1Char('/') + model.folder, folder + QLatin1Char('/') + model.folder + QStringLiteral(".lm.bin"),
                           folder + QStringLiteral("/cmudict-") + model.folder + QStringLiteral(".dict")};
    if (!QFileInfo(files.acousticModel).isDir() || !QFileInfo(files.languageModel).isFile()
        || !QFileInfo(files.dictionary).isFile())
        return std::nullopt;
    return files;
}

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
    QStringList locales;
    for (const ModelEntry& model : modelTable())
        locales.append(model.locale);
    return locales;
}

QStringList SpeechTranscriber::installedLocales()
{
    QStringList locales;
    for (const ModelEntry& model : modelTable()) {
        if (modelFiles(model))
            locales.append(model.locale);
    }
    return locales;
}

std::optional<QString> SpeechTranscriber::modelFolder(const QString& localeName)
{
    const ModelEntry* model = entry(localeName);
    if (!model)
        return std::nullopt;
    return folderOf(*model);
}

void SpeechTranscriber::transcribe(const QString& localeName, std::span<const qint16> samples, int rate,
                                   const ResultHandler& handler, const std::atomic_bool& cancelled)
{
    const ModelEntry* model = entry(localeName);
    if (!model)
        throw HVError(QStringLiteral("There is no speech recognition model for the locale “") + localeName
                      + QStringLiteral("”."));
    const std::optional<ModelFiles> files = modelFiles(*model);
    if (!files)
        throw HVError(QStringLiteral("The speech recognition model for the locale “") + localeName
                      + QStringLiteral("” is not installed (") + folderOf(*model) + QStringLiteral(")."));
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
        throw HVError(QStringLiteral("The speech recognizer could not load the model in ") + folderOf(*model)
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
