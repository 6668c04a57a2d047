#pragma once

#include "TalvoKit/Platform/SpeechVoice.h"

#include <QString>

#include <QCoroTask>

// The spoken preview of a text-to-speech preset. Speech is synthesised only
// by the conversion helper, so the preview converts the sample as the
// preset would: the text is written to a temporary ".txt" file, recognised
// as a text file, and converted by a copy of the preset (its voice and rate)
// into a WAV file through the conversion engine's task, outside the queue.
namespace SpeechPreview {

struct Utterance final
{
    QString text;
    SpeechVoice voice;
    float rate = SpeechVoice::defaultRate;
};

// Writes the utterance, spoken, into the WAV file at `wavPath`. Throws the
// recognition's, the builder's and the helper's errors (an HVError for a
// helper that ends without success). The temporary text file is removed.
QCoro::Task<> synthesize(Utterance utterance, QString wavPath);

} // namespace SpeechPreview
