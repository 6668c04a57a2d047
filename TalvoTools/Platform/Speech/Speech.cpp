/*
 * Speaks text through espeak-ng and transcribes samples through pocketsphinx, handing both
 * functions out as one table behind an exported C symbol. While speaking, espeak-ng calls back
 * with pieces of audio, and a SpeechState on the stack of speak() carries the handler in and the
 * cancellation out. While listening, the samples go to a decoder in chunks, and each stretch of
 * speech that a pause closes becomes a list of timed words. Both functions report a failure as
 * false with a text in `error`; the exceptions of the listening half are turned into that form
 * before they reach the caller.
 */
#include "TalvoTools/Platform/SpeechEntry.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QFile>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <pocketsphinx.h>

#include <algorithm>
#include <exception>
#include <memory>

using SpeechEntry::Functions;
using SpeechEntry::Word;

namespace {

// MARK: - Speaking

struct SpeechState final
{
    // Borrowed from the caller of speak(), which is enough because the synchronous synthesis is
    // over before speak() returns.
    const SpeechEntry::BufferHandler* handler = nullptr;
    int sampleRate = 0;
    bool cancelled = false;
};

int synthesisCallback(short* samples, int count, espeak_EVENT* events)
{
    // user_data is the last argument given to espeak_Synth. Without a state there is no handler to
    // call, so the audio is dropped and 0 lets the synthesis go on.
    auto* state = events ? static_cast<SpeechState*>(events->user_data) : nullptr;
    if (!state)
        return 0;
    // 1 tells espeak-ng to stop. Should it call once more after that, the handler that declined is
    // not called again.
    if (state->cancelled)
        return 1;
    // espeak-ng also calls without audio, with null samples at the end of the synthesis.
    if (samples && count > 0) {
        // The span views espeak-ng's own memory, so a handler must copy what it wants to keep
        // after it returns.
        const SpeechEntry::Buffer buffer{std::span<const qint16>(samples, size_t(count)), state->sampleRate, 1};
        if (!(*state->handler)(buffer)) {
            state->cancelled = true;
            return 1;
        }
    }
    return 0;
}

bool speak(const QString& text, const QString& voiceIdentifier, const QString& voiceName, int wordsPerMinute,
                     const SpeechEntry::BufferHandler& handler, bool* cancelled, QString* error)
{
    *cancelled = false;
    // Kept for the whole process, so espeak-ng starts once. A failed start leaves the value at
    // zero or below, and the next call tries again.
    static int sampleRate = 0;
    if (sampleRate <= 0) {
        sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (sampleRate <= 0) {
            *error = QStringLiteral("The speech synthesizer (espeak-ng) could not start.");
            return false;
        }
        espeak_SetSynthCallback(synthesisCallback);
    }
    const QByteArray identifier = voiceIdentifier.toUtf8();
    // The name is tried only when the identifier does not load as a voice file; it is an error
    // only when both fail.
    if (espeak_ng_SetVoiceByFile(identifier.constData()) != ENS_OK
        && espeak_ng_SetVoiceByName(voiceName.toUtf8().constData()) != ENS_OK) {
        *error = QStringLiteral("The speech synthesizer could not load the voice “") + voiceIdentifier
                 + QStringLiteral("”.");
        return false;
    }
    // Out-of-range rates are brought to the nearest limit instead of being refused. The final 0
    // makes the value absolute, not relative to the current rate.
    espeak_SetParameter(espeakRATE, std::clamp(wordsPerMinute, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);

    SpeechState state{&handler, sampleRate, false};
    const QByteArray bytes = text.toUtf8();
    // The size counts the terminating NUL: "Hi" is passed as 3 bytes. `state` and `bytes` may live
    // on the stack because the call returns only when the speech has ended.
    const espeak_ERROR result = espeak_Synth(bytes.constData(), size_t(bytes.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &state);
    // Looked at before the result code, so that a speech the handler stopped counts as cancelled
    // and not as failed, whatever code espeak-ng returns for it.
    if (state.cancelled) {
        *cancelled = true;
        return true;
    }
    if (result != EE_OK) {
        *error = QStringLiteral("The speech synthesizer failed to speak the text.");
        return false;
    }
    return true;
}

// MARK: - Listening

// "<s>", "</s>", "<sil>", "[NOISE]", "++NOISE++": not words.
bool isFiller(const char* token)
{
    // The first character alone decides. The null and empty tests must come first, as the others
    // read that character.
    return !token || !*token || token[0] == '<' || token[0] == '[' || token[0] == '+';
}

// "the(2)": the second pronunciation of "the".
QString wordText(const char* token)
{
    QString text = QString::fromUtf8(token);
    if (text.endsWith(QLatin1Char(')'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        // "the(2)" has its parenthesis at 3 and becomes "the"; a token that begins with one, such
        // as "(a)", stays whole instead of becoming empty.
        if (open > 0)
            text.truncate(open);
    }
    return text;
}

struct DecoderDeleter final
{
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
// Drops one reference only: the configuration itself goes when the decoder's reference is gone
// too.
struct ConfigurationDeleter final
{
    void operator()(cmd_ln_t* configuration) const { cmd_ln_free_r(configuration); }
};

QList<Word> utteranceWords(ps_decoder_t* decoder)
{
    QList<Word> words;
    // ps_seg_next frees the iterator when it returns null at the end. Leaving this loop early
    // would need a ps_seg_free.
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
        const char* token = ps_seg_word(segment);
        if (isFiller(token))
            continue;
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(segment, &startFrame, &endFrame);
        // Frames are hundredths of a second and the end frame belongs to the word, hence the + 1:
        // frames 50 to 79 give 0.5 to 0.8 seconds.
        words.append({wordText(token), startFrame / 100.0, (endFrame + 1) / 100.0});
    }
    return words;
}

// Throws an HVError, kept inside the library.
void transcribeOrThrow(const SpeechEntry::Model& model, std::span<const qint16> samples,
                       const SpeechEntry::ResultHandler& handler, const std::atomic_bool& cancelled)
{
    const QByteArray acousticModel = QFile::encodeName(model.acousticModel);
    const QByteArray languageModel = QFile::encodeName(model.languageModel);
    const QByteArray dictionary = QFile::encodeName(model.dictionary);
    // The names and values are read in pairs up to the closing nullptr. TRUE makes an unknown name
    // an error, and the log file setting keeps pocketsphinx's own messages off the helper's error
    // output.
    std::unique_ptr<cmd_ln_t, ConfigurationDeleter> configuration(
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.constData(), "-lm", languageModel.constData(),
                    "-dict", dictionary.constData(), "-logfn", "/dev/null", nullptr));
    if (!configuration)
        throw HVError(QStringLiteral("The speech recognizer could not be configured."));
    // The decoder holds its own reference to the configuration.
    std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(ps_init(configuration.get()));
    if (!decoder)
        throw HVError(QStringLiteral("The speech recognizer could not load the model in ") + model.folder
                      + QLatin1Char('.'));

    if (ps_start_utt(decoder.get()) < 0)
        throw HVError(QStringLiteral("The speech recognizer could not start."));
    // 128 ms of audio at 16 kHz, which is also how often cancellation and pauses are looked for.
    constexpr size_t chunk = 2048;
    // Whether speech was heard since the last ps_start_utt. Without it, every silent chunk would
    // end an utterance that never began.
    bool inUtterance = false;
    for (size_t offset = 0; offset < samples.size(); offset += chunk) {
        if (cancelled)
            throw HVError(QStringLiteral("The transcription was cancelled."));
        // The last chunk may be shorter: 5000 samples go in as 2048, 2048 and 904.
        const size_t count = std::min(chunk, samples.size() - offset);
        if (ps_process_raw(decoder.get(), samples.data() + offset, count, FALSE, FALSE) < 0)
            throw HVError(QStringLiteral("The speech recognizer failed to read the audio."));
        const bool inSpeech = ps_get_in_speech(decoder.get());
        if (inSpeech)
            inUtterance = true;
        if (!inSpeech && inUtterance) {
            // A pause ends the utterance: one final result.
            ps_end_utt(decoder.get());
            // The words are read between ps_end_utt, which completes the result, and the next
            // ps_start_utt, which discards it.
            if (const QList<Word> words = utteranceWords(decoder.get()); !words.isEmpty())
                handler(words);
            if (ps_start_utt(decoder.get()) < 0)
                throw HVError(QStringLiteral("The speech recognizer could not go on."));
            inUtterance = false;
        }
    }
    // The samples may stop in the middle of speech, with no pause to end it; the words still open
    // are handed over here. `cancelled` is no longer looked at by then.
    ps_end_utt(decoder.get());
    if (const QList<Word> words = utteranceWords(decoder.get()); !words.isEmpty())
        handler(words);
}

bool transcribe(const SpeechEntry::Model& model, std::span<const qint16> samples, const SpeechEntry::ResultHandler& handler,
                const std::atomic_bool& cancelled, QString* error)
{
    // An exception of these two kinds thrown by the handler also ends the run and comes back as
    // false with its text.
    try {
        transcribeOrThrow(model, samples, handler, cancelled);
        return true;
    } catch (const HVError& failure) {
        *error = failure.errorDescription();
    } catch (const std::exception& failure) {
        *error = QString::fromUtf8(failure.what());
    }
    return false;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const Functions* talvotools_speech()
{
    // The order must follow the fields of Functions. Being static, the table outlives the call, so
    // the caller can keep the pointer.
    static const Functions functions{speak, transcribe};
    return &functions;
}
