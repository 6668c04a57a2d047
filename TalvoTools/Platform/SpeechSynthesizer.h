#pragma once

#include "TalvoTools/Platform/SpeechEntry.h"

#include "TalvoKit/Platform/SpeechVoice.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>

// Speech synthesis over libespeak-ng in its synchronous mode: the text is
// spoken with a voice and a rate, and the audio (16-bit mono PCM at
// espeak-ng's own rate) is handed over in buffers as it is made. espeak-ng
// is called in a library of the helper's own (Speech/), loaded on the first
// speech.
namespace SpeechSynthesizer {

// The voice whose espeak-ng identifier, else name, is this text.
std::optional<SpeechVoice> voice(const QString& identifierOrName);

// A rate on the scale from 0 to 1 (0.5 is normal speech) in words per
// minute: 0 → 80, 0.5 → 175 (espeak-ng's default), 1 → 450, linear between,
// clamped outside.
int wordsPerMinute(double rate);

using Buffer = SpeechEntry::Buffer;
// Called for every buffer; false stops the speech.
using BufferHandler = SpeechEntry::BufferHandler;

enum class Outcome { finished, cancelled };

// Speaks the text to its end, or until the handler answers false (then
// cancelled). Blocks while it speaks, calling the handler on the calling
// thread; one speech at a time in a process. Throws an HVError when
// espeak-ng cannot start or take the voice, or its library cannot be loaded.
Outcome speak(const QString& text, const SpeechVoice& voice, int wordsPerMinute, const BufferHandler& handler);

} // namespace SpeechSynthesizer
