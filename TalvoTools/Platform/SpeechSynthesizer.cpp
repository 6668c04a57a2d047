#include "TalvoTools/Platform/SpeechSynthesizer.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>

namespace {

struct SpeechState final
{
    const SpeechSynthesizer::BufferHandler* handler = nullptr;
    int sampleRate = 0;
    bool cancelled = false;
};

int synthesisCallback(short* samples, int count, espeak_EVENT* events)
{
    auto* state = events ? static_cast<SpeechState*>(events->user_data) : nullptr;
    if (!state)
        return 0;
    if (state->cancelled)
        return 1;
    if (samples && count > 0) {
        const SpeechSynthesizer::Buffer buffer{std::span<const qint16>(samples, size_t(count)), state->sampleRate, 1};
        if (!(*state->handler)(buffer)) {
            state->cancelled = true;
            return 1;
        }
    }
    return 0;
}

} // namespace

std::optional<SpeechVoice> SpeechSynthesizer::voice(const QString& identifierOrName)
{
    if (identifierOrName.isEmpty())
        return std::nullopt;
    if (std::optional<SpeechVoice> found = SpeechVoice::voice(identifierOrName))
        return found;
    for (const SpeechVoice& candidate : SpeechVoice::installedVoices()) {
        if (candidate.name() == identifierOrName)
            return candidate;
    }
    return std::nullopt;
}

int SpeechSynthesizer::wordsPerMinute(double rate)
{
    // Rate → words per minute, linear between the points.
    static constexpr std::pair<double, double> table[] = {{0.0, 80}, {0.5, 175}, {1.0, 450}};
    if (!(rate > table[0].first))
        return int(table[0].second);
    for (size_t index = 1; index < std::size(table); ++index) {
        const auto [upperRate, upperWords] = table[index];
        if (rate <= upperRate) {
            const auto [lowerRate, lowerWords] = table[index - 1];
            return int(std::lround(lowerWords + (upperWords - lowerWords) * (rate - lowerRate) / (upperRate - lowerRate)));
        }
    }
    return int(std::end(table)[-1].second);
}

SpeechSynthesizer::Outcome SpeechSynthesizer::speak(const QString& text, const SpeechVoice& voice, int wordsPerMinute,
                                                    const BufferHandler& handler)
{
    static int sampleRate = 0;
    if (sampleRate <= 0) {
        sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (sampleRate <= 0)
            throw HVError(QStringLiteral("The speech synthesizer (espeak-ng) could not start."));
        espeak_SetSynthCallback(synthesisCallback);
    }
    const QByteArray identifier = voice.identifier().toUtf8();
    if (espeak_ng_SetVoiceByFile(identifier.constData()) != ENS_OK
        && espeak_ng_SetVoiceByName(voice.name().toUtf8().constData()) != ENS_OK)
        throw HVError(QStringLiteral("The speech synthesizer could not load the voice “") + voice.identifier()
                      + QStringLiteral("”."));
    espeak_SetParameter(espeakRATE, std::clamp(wordsPerMinute, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);

    SpeechState state{&handler, sampleRate, false};
    const QByteArray bytes = text.toUtf8();
    const espeak_ERROR result = espeak_Synth(bytes.constData(), size_t(bytes.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &state);
    if (state.cancelled)
        return Outcome::cancelled;
    if (result != EE_OK)
        throw HVError(QStringLiteral("The speech synthesizer failed to speak the text."));
    return Outcome::finished;
}
