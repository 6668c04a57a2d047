/*
 * Resolves a locale to its model files and passes them with the samples to the speech library,
 * whose false result becomes an HVError. The questions about locales are answered by
 * SpeechRecognitionLanguage alone and do not load the library.
 */
#include "TalvoTools/Platform/SpeechTranscriber.h"

#include "TalvoTools/Platform/HelperLibrary.h"

#include "TalvoKit/Values/SpeechRecognitionLanguage.h"

#include "HVCore/Logging/HVError.h"

namespace {

const SpeechEntry::Functions* speech()
{
    // Made on the first call and kept, so later transcriptions use the same table.
    static HelperLibrary<SpeechEntry::Functions> library(QStringLiteral(TALVOTOOLS_SPEECH_LIBRARY), SpeechEntry::symbol,
                                                         reinterpret_cast<const void*>(&speech));
    return library.functions();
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
    // The locale, the files and the rate are checked before speech() is called, so that an
    // unusable request gets its own message without loading the library.
    const std::optional<SpeechRecognitionLanguage> model = SpeechRecognitionLanguage::forLocale(localeName);
    if (!model)
        throw HVError(QStringLiteral("There is no speech recognition model for the locale “") + localeName
                      + QStringLiteral("”."));
    const std::optional<SpeechRecognitionLanguage::ModelFiles> modelFiles = model->modelFiles();
    // A locale can be in the table while its files are absent, which shows only here.
    if (!modelFiles)
        throw HVError(QStringLiteral("The speech recognition model for the locale “") + localeName
                      + QStringLiteral("” is not installed (") + model->modelFolder() + QStringLiteral(")."));
    // Nothing is resampled: 44100 is refused. `sampleRate` is the namespace's constant here
    // because the parameter is called `rate`; giving it the name used in the header would hide the
    // constant and compare the parameter with itself.
    if (rate != sampleRate)
        throw HVError(QStringLiteral("Speech recognition needs audio at 16000 Hz, not ") + QString::number(rate)
                      + QStringLiteral(" Hz."));

    const SpeechEntry::Functions* functions = speech();
    if (!functions)
        throw HVError(unavailableHelperLibraryMessage(QStringLiteral(TALVOTOOLS_SPEECH_LIBRARY)));
    const SpeechEntry::Model files{model->modelFolder(), modelFiles->acousticModel, modelFiles->languageModel,
                                   modelFiles->dictionary};
    QString error;
    // Cancellation arrives as false too. Results already given to the handler are not taken back,
    // so a caller may hold words when this throws.
    if (!functions->transcribe(files, samples, handler, cancelled, &error))
        throw HVError(error);
}
