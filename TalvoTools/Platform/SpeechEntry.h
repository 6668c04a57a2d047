#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <span>

// The entry of the library that speaks with libespeak-ng and listens with
// pocketsphinx (Speech/), which SpeechSynthesizer and SpeechTranscriber load
// on first use (HelperLibrary): neither is loaded by the other actions.
namespace SpeechEntry {

struct Buffer final
{
    std::span<const qint16> samples;
    int sampleRate = 0;
    int channelCount = 1;
};
// Called for every buffer of speech; false stops the speech.
using BufferHandler = std::function<bool(const Buffer&)>;

struct Word final
{
    QString text;
    double start = 0; // seconds
    double end = 0;
};
// Called for every final result of a transcription, with its words.
using ResultHandler = std::function<void(const QList<Word>& words)>;

// The files of an acoustic model with its language model and dictionary.
struct Model final
{
    QString folder; // for messages
    QString acousticModel;
    QString languageModel;
    QString dictionary;
};

struct Functions final
{
    // Speaks the text with the voice (its espeak-ng identifier, else its
    // name) at the rate, calling the handler on the calling thread; one
    // speech at a time in a process. False, with the reason in `error`,
    // when espeak-ng cannot start, take the voice or speak; `cancelled`
    // tells whether the handler stopped it.
    bool (*speak)(const QString& text, const QString& voiceIdentifier, const QString& voiceName, int wordsPerMinute,
                  const BufferHandler& handler, bool* cancelled, QString* error);
    // Transcribes 16 kHz mono samples with the model to their end, calling
    // the handler on the calling thread for each utterance that ends at a
    // pause (filler and silence tokens left out). False, with the reason in
    // `error`, when the recogniser cannot start or read the audio, or once
    // `cancelled` is set.
    bool (*transcribe)(const Model& model, std::span<const qint16> samples, const ResultHandler& handler,
                       const std::atomic_bool& cancelled, QString* error);
};

inline constexpr const char* symbol = "talvotools_speech";

} // namespace SpeechEntry
