/*
 * Speaks the joined text of one or more files into an audio file. The constructor does the
 * checking and reads the sources, so run() starts with voice, rate and text in hand and moves the
 * speech to a pool thread. The worker reports back by value in a SpeechOutcome, which run() turns
 * into success or an error. Both sides share an atomic flag that a termination signal sets and the
 * worker reads at each buffer.
 */
#include "TalvoTools/TextAndSpeech/TextToSpeech.h"

#include "TalvoTools/FileLocations.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/Platform/SpeechSynthesizer.h"
#include "TalvoTools/PrintedForms.h"
#include "TalvoTools/TextAndSpeech/PCMAudioFileWriter.h"
#include "TalvoTools/TextAndSpeech/TextEncodingConversion.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "HVCore/Foundation/ArrayExtensions.h"
#include "HVCore/Platform/TerminationSignals.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <atomic>
#include <exception>
#include <memory>

namespace {

[[noreturn]] void failWithArgumentCount(const QStringList& arguments)
{
    HelperOutput::writeLine(QStringLiteral("Invalid argument count ") + PrintedForms::list(arguments));
    throw TextToSpeech::TextToSpeechError::invalidArguments(arguments);
}

// An optional sign, then digits only, within 64 bits.
std::optional<qint64> wholeNumber(const QString& word)
{
    // The sign is skipped for this check only; the conversion below reads the whole word, so that
    // the lowest 64-bit value also fits. "-" alone and "+-5" are refused.
    QStringView digits(word);
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar character) {
            return character >= QLatin1Char('0') && character <= QLatin1Char('9');
        }))
        return std::nullopt;
    bool fits = false;
    const qint64 value = QStringView(word).toLongLong(&fits);
    if (!fits)
        return std::nullopt;
    return value;
}

// What the speech on the worker thread came to.
struct SpeechOutcome final
{
    // Still says finished when speak() throws, so failure has to be looked at before this.
    SpeechSynthesizer::Outcome outcome = SpeechSynthesizer::Outcome::finished;
    // Stays false when the speech finished without a single sample.
    bool wroteAudio = false;
    std::exception_ptr failure;
};

// Speaks into a writer made at the first non-empty buffer; the file takes
// the destination's place only once the speech has finished.
SpeechOutcome speakIntoFile(QString text, SpeechVoice voice, int wordsPerMinute, QUrl destination,
                            std::shared_ptr<std::atomic_bool> cancelled)
{
    SpeechOutcome result;
    // Lives outside the callback, so that one writer takes the buffers of the whole speech. If
    // finish() is not reached, the destination is not replaced.
    std::unique_ptr<PCMAudioFileWriter> writer;
    try {
        result.outcome = SpeechSynthesizer::speak(text, voice, wordsPerMinute, [&](const SpeechSynthesizer::Buffer& buffer) {
            // Tested before the empty-buffer case, so that a run of empty buffers cannot delay the
            // stop.
            if (*cancelled)
                return false;
            if (buffer.samples.empty())
                return true;
            // Nothing may be thrown through espeak-ng's C frames: the first
            // failure stops the speech and is kept.
            try {
                // The format is known only once a buffer arrives, which is why the writer is not
                // made earlier.
                if (!writer)
                    writer = std::make_unique<PCMAudioFileWriter>(destination, buffer.sampleRate, buffer.channelCount);
                writer->append(buffer.samples);
                return true;
            } catch (...) {
                result.failure = std::current_exception();
                return false;
            }
        });
        // The failure is tested separately because one caught in the callback does not make
        // speak() throw. Without a writer there were no samples and there is no file to finish.
        if (!result.failure && result.outcome == SpeechSynthesizer::Outcome::finished && writer) {
            writer->finish();
            // Set after finish(), so that a failure to complete the file does not count as written
            // audio.
            result.wroteAudio = true;
        }
    } catch (...) {
        // Catches what speak() and finish() throw, so that no exception leaves the worker.
        result.failure = std::current_exception();
    }
    return result;
}

} // namespace

TextToSpeech::TextToSpeech(const QStringList& arguments)
{
    // The order of the checks decides which error is reported: word count, rate, voice, pairing,
    // then the files. A path without its encoding is therefore noticed only after the voice was
    // found.
    if (arguments.size() < 5)
        failWithArgumentCount(arguments);
    m_destinationURL = FileLocations::fromPath(arguments[2]);
    const std::optional<qint64> rate = wholeNumber(arguments[1]);
    if (!rate) {
        HelperOutput::writeLine(QStringLiteral("Invalid rate value."));
        throw TextToSpeechError::invalidArguments(arguments);
    }
    m_rate = *rate;
    const std::optional<SpeechVoice> voice = SpeechSynthesizer::voice(arguments[0]);
    if (!voice) {
        HelperOutput::writeLine(QStringLiteral("Voice initializer failed."));
        throw TextToSpeechError::invalidVoiceIdentifier(arguments[0]);
    }
    m_voice = *voice;
    // Five words or more leave at least one chunk, so constLast() is valid.
    const QList<QStringList> pairs = HV::Array::splitIntoChunks(arguments.mid(3), 2);
    if (pairs.constLast().size() != 2)
        failWithArgumentCount(arguments);
    QStringList texts;
    // Files are read in the order given, and the first one that fails ends the construction with
    // the error of TextEncodingConversion.
    for (const QStringList& pair : pairs) {
        const QUrl url = FileLocations::fromPath(pair[0]);
        texts.append(TextEncodingConversion::readText(url, TextEncodingConversion::encoding(pair[1])));
        // Kept only for the message run() prints when there is nothing to speak.
        m_sourceNames.append(QStringLiteral("“") + QFileInfo(url.toLocalFile()).fileName() + QStringLiteral("”"));
    }
    m_inputString = texts.join(QStringLiteral("\n\n"));
}

QString TextToSpeech::description() const
{
    return QStringLiteral("TextToSpeech(destinationURL: ") + m_destinationURL.toString()
           + QStringLiteral(", inputString: ") + PrintedForms::preview(m_inputString) + QStringLiteral(", voice: ")
           + m_voice.identifier() + QStringLiteral(", rate: ") + QString::number(m_rate) + QLatin1Char(')');
}

QCoro::Task<> TextToSpeech::run()
{
    HelperOutput::writeLine(QStringLiteral("Starting conversion: ") + description());
    // espeak-ng makes a moment of silence of a text without words; that is
    // no speech either.
    if (m_inputString.trimmed().isEmpty()) {
        // The wording follows the number of files: “a.txt” alone gives “The file “a.txt” holds no
        // text to speak.”, while two names give “The files … hold”. Several blank files end here
        // too, since the line breaks that join them are trimmed away.
        TalvoToolsConversion::printCustomError(
            (m_sourceNames.size() == 1 ? QStringLiteral("The file ") : QStringLiteral("The files "))
            + m_sourceNames.join(QStringLiteral(", "))
            + (m_sourceNames.size() == 1 ? QStringLiteral(" holds") : QStringLiteral(" hold"))
            + QStringLiteral(" no text to speak."));
        throw TextToSpeechError(TextToSpeechError::Kind::noSpeechProduced);
    }
    // The rate counts hundredths: 150 is passed on as 1.5.
    const int wordsPerMinute = SpeechSynthesizer::wordsPerMinute(double(float(m_rate) / 100.0f));

    // SIGINT, SIGTERM and SIGHUP stop the speech between two buffers.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    // Kept in the coroutine's frame, so the handler stays connected while the speech is awaited.
    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::received, &signals, [cancelled] { *cancelled = true; });

    // The worker gets its own copies and its own share of the flag, and so does not depend on this
    // object while it speaks.
    auto speaking = QtConcurrent::run(speakIntoFile, m_inputString, m_voice, wordsPerMinute, m_destinationURL, cancelled);
    const SpeechOutcome result = co_await speaking;
    // Looked at first: a failure in the callback also stops the speech, and testing the outcome
    // before it could hide the real cause. Rethrowing keeps the exception's type.
    if (result.failure)
        std::rethrow_exception(result.failure);
    if (result.outcome == SpeechSynthesizer::Outcome::cancelled)
        throw TextToSpeechError(TextToSpeechError::Kind::speechCancelled);
    // The speech ran to its end but brought no samples; the destination has not been replaced.
    if (!result.wroteAudio)
        throw TextToSpeechError(TextToSpeechError::Kind::noSpeechProduced);
}

// MARK: - TextToSpeechError

TextToSpeech::TextToSpeechError TextToSpeech::TextToSpeechError::invalidArguments(QStringList arguments)
{
    // The factories attach the detail that errorDescription() prints for their kind. Kinds without
    // a detail are built directly from the public constructor.
    TextToSpeechError error(Kind::invalidArguments);
    error.m_arguments = std::move(arguments);
    return error;
}

TextToSpeech::TextToSpeechError TextToSpeech::TextToSpeechError::invalidVoiceIdentifier(QString identifier)
{
    TextToSpeechError error(Kind::invalidVoiceIdentifier);
    error.m_identifier = std::move(identifier);
    return error;
}

QString TextToSpeech::TextToSpeechError::errorDescription() const
{
    // The two kinds with a detail print it behind their name; the others print the name alone.
    switch (m_kind) {
    case Kind::invalidArguments:
        return PrintedForms::errorCase(QStringLiteral("invalidArguments"), PrintedForms::list(m_arguments));
    case Kind::invalidVoiceIdentifier:
        return PrintedForms::errorCase(QStringLiteral("invalidVoiceIdentifier"), PrintedForms::quoted(m_identifier));
    case Kind::speechCancelled:
        return QStringLiteral("speechCancelled");
    case Kind::noSpeechProduced:
        return QStringLiteral("noSpeechProduced");
    }
    return QString();
}
