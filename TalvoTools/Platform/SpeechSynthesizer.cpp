/*
 * Looks up voices, turns a rate into words per minute and speaks through the function table of the
 * speech library. Only speaking needs that library, so looking up a voice or a rate does not load
 * it. The false and error text that the library returns become an HVError here.
 */
#include "TalvoTools/Platform/SpeechSynthesizer.h"

#include "TalvoTools/Platform/HelperLibrary.h"

#include "HVCore/Logging/HVError.h"

#include <cmath>

namespace {

const SpeechEntry::Functions* speech()
{
    // Made on the first call and kept for later ones; the table is null when the library cannot be
    // used, which speak() checks.
    static HelperLibrary<SpeechEntry::Functions> library(QStringLiteral(TALVOTOOLS_SPEECH_LIBRARY), SpeechEntry::symbol,
                                                         reinterpret_cast<const void*>(&speech));
    return library.functions();
}

} // namespace

std::optional<SpeechVoice> SpeechSynthesizer::voice(const QString& identifierOrName)
{
    if (identifierOrName.isEmpty())
        return std::nullopt;
    if (std::optional<SpeechVoice> found = SpeechVoice::voice(identifierOrName))
        return found;
    // Names are compared exactly, case included, and the first installed voice that matches wins.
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
    // Written as a negation so that NaN, for which every comparison is false, also ends here and
    // gives 80.
    if (!(rate > table[0].first))
        return int(table[0].second);
    for (size_t index = 1; index < std::size(table); ++index) {
        const auto [upperRate, upperWords] = table[index];
        if (rate <= upperRate) {
            const auto [lowerRate, lowerWords] = table[index - 1];
            // A rate of 0.75 lies between 0.5 and 1: 175 + 275 * 0.25 / 0.5 = 312.5, which lround
            // takes to 313.
            return int(std::lround(lowerWords + (upperWords - lowerWords) * (rate - lowerRate) / (upperRate - lowerRate)));
        }
    }
    return int(std::end(table)[-1].second);
}

SpeechSynthesizer::Outcome SpeechSynthesizer::speak(const QString& text, const SpeechVoice& voice, int wordsPerMinute,
                                                    const BufferHandler& handler)
{
    const SpeechEntry::Functions* functions = speech();
    if (!functions)
        throw HVError(unavailableHelperLibraryMessage(QStringLiteral(TALVOTOOLS_SPEECH_LIBRARY)));
    bool cancelled = false;
    QString error;
    if (!functions->speak(text, voice.identifier(), voice.name(), wordsPerMinute, handler, &cancelled, &error))
        throw HVError(error);
    return cancelled ? Outcome::cancelled : Outcome::finished;
}
