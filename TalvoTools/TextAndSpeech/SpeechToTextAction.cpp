/*
 * Turns a media file into a transcript in stages that build on each other: FFmpeg writes a
 * temporary WAV, a pool thread recognises its speech, and the coroutine renders the result and
 * writes it to the destination. run() wraps perform(), so that a SpeechToTextError is followed by
 * diagnostics before it reaches the caller. A shared atomic flag, set by a termination signal,
 * links the coroutine to the worker. The details of a failed stage are printed where it fails; the
 * error thrown afterwards carries only a kind.
 */
#include "TalvoTools/TextAndSpeech/SpeechToTextAction.h"

#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/FileLocations.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/Platform/SpeechTranscriber.h"
#include "TalvoTools/PrintedForms.h"
#include "TalvoTools/TextAndSpeech/TextEncodingConversion.h"
#include "TalvoTools/TextAndSpeech/WAVFileReader.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCore/Platform/TerminationSignals.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <atomic>
#include <cmath>
#include <exception>
#include <memory>

namespace {

using Error = SpeechToTextAction::SpeechToTextError;

// Flushes after the line, so that progress is not held back in a buffer while a long stage runs.
void writeProgress(int percentage)
{
    HelperOutput::writeLine(QStringLiteral("Progress: ") + QString::number(percentage) + QLatin1Char('%'));
    HelperOutput::flush();
}

QString printedResult(const Spawnery::TaskResult& result)
{
    return QStringLiteral("TaskResult(terminationStatus: ") + QString::number(result.terminationStatus)
           + QStringLiteral(", output: ") + PrintedForms::quoted(result.output) + QLatin1Char(')');
}

// What the transcription on the worker thread came to.
struct Transcription final
{
    SpeechToTextResult result;
    // Null when the recognition returned without throwing. Segments gathered before a failure stay
    // in the result, so this must be checked first.
    std::exception_ptr failure;
};

// Runs on a pool thread and takes its arguments by value: it owns the audio that the span of
// samples points into, and its share of the flag keeps that alive for the whole call.
Transcription transcribe(QString localeName, WAVFileReader audio, std::shared_ptr<std::atomic_bool> cancelled)
{
    Transcription transcription;
    const double duration = audio.duration();
    // Matches the figure perform() printed after the extraction. A first result ending at 0.5 s of
    // 100 s gives 25 + trunc(0.35) = 25 and prints nothing.
    int lastProgress = 25;
    try {
        SpeechTranscriber::transcribe(
            localeName, std::span<const qint16>(audio.samples().constData(), size_t(audio.samples().size())),
            audio.sampleRate(),
            [&](const QList<SpeechTranscriber::Word>& words) {
                SpeechToTextResult::Segment segment;
                // Each word gets a leading space, so that joining the runs separates the words;
                // SpeechToTextResult trims the one at the front. The end time becomes a duration:
                // a word from 1.5 s to 2 s is stored as start 1.5, duration 0.5.
                for (const SpeechTranscriber::Word& word : words)
                    segment.append({QLatin1Char(' ') + word.text,
                                    SpeechToTextResult::TimeRange{word.start, word.end - word.start}});
                transcription.result.segments.append(segment);
                // Audio of no length has no fraction to report; its words are still collected.
                if (duration > 0) {
                    const int progress = SpeechToTextAction::progressValue(words.constLast().end, duration);
                    // Printing only a higher value keeps the percentages rising and free of
                    // repeats, even when several results fall on the same figure.
                    if (progress > lastProgress) {
                        writeProgress(progress);
                        lastProgress = progress;
                    }
                }
            },
            *cancelled);
    } catch (...) {
        // The exception travels back as a value, so that perform() can print it and choose the
        // error kind.
        transcription.failure = std::current_exception();
    }
    return transcription;
}

} // namespace

SpeechToTextAction::SpeechToTextAction(const QStringList& arguments)
{
    // The count comes first because the indexes below rely on it. The format is compared exactly:
    // "SRT" in capitals is refused.
    if (arguments.size() != 4)
        throw SpeechToTextError(SpeechToTextError::Kind::invalidArguments);
    m_inputURL = FileLocations::fromPath(arguments[0]);
    m_destinationURL = FileLocations::fromPath(arguments[1]);
    if (arguments[2] == QStringLiteral("text"))
        m_format = OutputType::text;
    else if (arguments[2] == QStringLiteral("srt"))
        m_format = OutputType::srt;
    else
        throw SpeechToTextError(SpeechToTextError::Kind::unknownFormat);
    // Both forms are kept, since QLocale falls back to the C locale for a name it does not know;
    // the recogniser gets the name as written.
    m_localeName = arguments[3];
    m_locale = QLocale(m_localeName);
}

int SpeechToTextAction::progressValue(double end, double duration)
{
    // A NaN, as from 0 / 0, fails the comparison with 0 and counts as 0, so it never reaches the
    // conversion to int, where it would be undefined. For 30 s of 120 s the fraction is 0.25, 70 ×
    // 0.25 = 17.5 is cut to 17, and the result is 42.
    const double fraction = end / duration;
    const double clamped = !(fraction > 0) ? 0 : fraction >= 1 ? 1 : fraction;
    return 25 + int(std::trunc(70 * clamped));
}

QCoro::Task<> SpeechToTextAction::run()
{
    // Only SpeechToTextError gets the diagnostics; any other exception passes straight through.
    // The bare throw hands on the same error, so the caller still sees the failure.
    try {
        auto performing = perform();
        co_await performing;
    } catch (const SpeechToTextError& error) {
        writeDiagnostics(error);
        throw;
    }
}

QCoro::Task<> SpeechToTextAction::perform()
{
    const QUrl audioURL = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("wav"));
    // Registered before FFmpeg starts, so that a partly written file is already on the list if a
    // later step fails. The lambda holds its own copy of the URL because it may run after this
    // coroutine has ended.
    CleanupHandlers::append([audioURL] { QFile::remove(audioURL.toLocalFile()); });
    writeProgress(5);

    // SIGINT, SIGTERM and SIGHUP stop FFmpeg, or the recognition between two pieces.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    FFmpegTask extraction({QStringLiteral("-i"), m_inputURL.toLocalFile(), QStringLiteral("-vn"), QStringLiteral("-ac"),
                           QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("16000"), audioURL.toLocalFile()},
                          Spawnery::OutputSet::error);
    // Declared after the extraction and therefore destroyed before it, so the handler's reference
    // to the task cannot dangle. It lives to the end of the coroutine and so covers the
    // recognition too.
    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::received, &extraction, [cancelled, &extraction] {
        *cancelled = true;
        // Once FFmpeg is done, the flag alone carries the request on to the recogniser.
        if (extraction.state() != Spawnery::State::finished && extraction.state() != Spawnery::State::cancelled)
            extraction.cancel();
    });

    // Filled only when the task came back without throwing; it may be dereferenced below because
    // the failure is ruled out first.
    std::optional<Spawnery::TaskResult> extracted;
    std::exception_ptr extractionFailure;
    try {
        auto extracting = extraction.run(Spawnery::OutputFormattingOptions::all);
        extracted = co_await extracting;
    } catch (...) {
        extractionFailure = std::current_exception();
    }
    if (extractionFailure) {
        HelperOutput::writeLine(QStringLiteral("Failed to prepare audio: ") + PrintedForms::error(extractionFailure));
        throw SpeechToTextError(SpeechToTextError::Kind::audioPreparationFailed);
    }
    // FFmpeg can run to its end and still fail, which shows only in its exit status.
    if (extracted->terminationStatus != 0) {
        const SpeechToTextError error(SpeechToTextError::Kind::audioPreparationFailed);
        HelperOutput::writeLine(QStringLiteral("Failed to prepare audio: ") + printedResult(*extracted));
        HelperOutput::writeLine(QStringLiteral("Failed to prepare audio: ") + error.errorDescription());
        throw error;
    }
    writeProgress(25);

    // Optional because the reader is built inside the try block but used after it.
    std::optional<WAVFileReader> audio;
    try {
        audio.emplace(audioURL);
    } catch (const HVError& error) {
        HelperOutput::writeLine(QStringLiteral("Cannot read input: ") + error.errorDescription());
        throw SpeechToTextError(SpeechToTextError::Kind::audioPreparationFailed);
    }

    // The reader is moved out here, so audio must not be read again below.
    auto transcribing = QtConcurrent::run(transcribe, m_localeName, std::move(*audio), cancelled);
    const Transcription transcription = co_await transcribing;
    // Checked before rendering, so that a partial transcript is never written.
    if (transcription.failure) {
        HelperOutput::writeLine(QStringLiteral("Failed to transcribe: ") + PrintedForms::error(transcription.failure));
        throw SpeechToTextError(SpeechToTextError::Kind::transcriptionFailed);
    }

    const QString text =
        m_format == OutputType::srt ? transcription.result.srtText() : transcription.result.plainText();
    const QByteArray bytes = text.toUtf8();
    // The rendered bytes decide, not the number of segments: segments of blank text alone also end
    // here, and the destination stays untouched.
    if (bytes.isEmpty()) {
        TalvoToolsConversion::printCustomError(QStringLiteral("No speech detected."));
        throw SpeechToTextError(SpeechToTextError::Kind::noSpeechDetected);
    }
    try {
        TextEncodingConversion::writeAtomically(m_destinationURL, bytes);
    } catch (const HVError& error) {
        HelperOutput::writeLine(QStringLiteral("Failed to write output: ") + error.errorDescription());
        throw SpeechToTextError(SpeechToTextError::Kind::outputWritingFailed);
    }
}

// Called only from run(), so errors thrown by the constructor come without these lines.
void SpeechToTextAction::writeDiagnostics(const SpeechToTextError& error)
{
    HelperOutput::writeLine(QStringLiteral("Failed to run Speech to Text: ") + error.errorDescription());
    HelperOutput::writeLine(QStringLiteral("Analytics:"));
    HelperOutput::writeLine(QStringLiteral("- is available: ")
                            + (SpeechTranscriber::isAvailable() ? QStringLiteral("true") : QStringLiteral("false")));
    HelperOutput::writeLine(QStringLiteral("- supported locales: ") + PrintedForms::list(SpeechTranscriber::supportedLocales()));
    HelperOutput::writeLine(QStringLiteral("- installed locales: ") + PrintedForms::list(SpeechTranscriber::installedLocales()));
}

QString SpeechToTextAction::SpeechToTextError::errorDescription() const
{
    // There is no default label, which lets a compiler warn when a new kind has no name here.
    switch (m_kind) {
    case Kind::invalidArguments:
        return QStringLiteral("invalidArguments");
    case Kind::unknownFormat:
        return QStringLiteral("unknownFormat");
    case Kind::audioPreparationFailed:
        return QStringLiteral("audioPreparationFailed");
    case Kind::transcriptionFailed:
        return QStringLiteral("transcriptionFailed");
    case Kind::noSpeechDetected:
        return QStringLiteral("noSpeechDetected");
    case Kind::outputWritingFailed:
        return QStringLiteral("outputWritingFailed");
    }
    return QString();
}
