#pragma once

#include "TalvoTools/Platform/SpeechEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <span>

// Speech recognition over pocketsphinx: 16 kHz mono PCM in, one final result
// for each utterance that pocketsphinx ends at a pause, each word timed from
// its frames (100 a second). A locale reaches its acoustic model through the
// kit's table (SpeechRecognitionLanguage); the models are Debian's, under
// /usr/share/pocketsphinx/model. pocketsphinx is called in a library of the
// helper's own (Speech/), loaded on the first transcription.
namespace SpeechTranscriber {

using Word = SpeechEntry::Word;
// Called for every final result, in order, with its words (filler and
// silence tokens left out); on the thread that transcribes.
using ResultHandler = SpeechEntry::ResultHandler;

// The sample rate the models take.
constexpr int sampleRate = 16000;

// True when the model of some supported locale is installed.
bool isAvailable();
// The locales of the table ("en_US").
QStringList supportedLocales();
// Those whose model is present.
QStringList installedLocales();
// The model folder of a locale written by its name ("en_US", "en-US", "en"),
// installed or not; none for a locale outside the table.
std::optional<QString> modelFolder(const QString& localeName);

// Transcribes the samples to their end, or until cancelled is set. Blocks;
// the handler runs on the calling thread. Throws an HVError when the locale
// has no installed model, the recogniser cannot start, the rate is not 16
// kHz, it was cancelled, or its library cannot be loaded.
void transcribe(const QString& localeName, std::span<const qint16> samples, int sampleRate,
                const ResultHandler& handler, const std::atomic_bool& cancelled);

} // namespace SpeechTranscriber
