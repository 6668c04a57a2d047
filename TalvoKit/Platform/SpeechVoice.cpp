/*
 * Lists the voices of espeak-ng once per process and picks among them by identifier or by
 * language. listVoices() copies what the library reports into values of our own, and
 * installedVoices() keeps that list for all lookups. Language matching works on lower-case tags
 * with hyphens, and defaultVoice() builds on it with the interface language.
 */
#include "TalvoKit/Platform/SpeechVoice.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DeferredLibrary.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <mutex>

namespace {

// espeak-ng, loaded when the voices are first listed: it brings the sound
// server's libraries along, which a run that speaks nothing does not need.
struct ESpeak
{
    static DeferredLibrary& library()
    {
        static DeferredLibrary espeak(QStringLiteral("libespeak-ng.so.1"));
        return espeak;
    }

    HV_DEFERRED_FUNCTION(library(), espeak_ng_InitializePath);
    HV_DEFERRED_FUNCTION(library(), espeak_ListVoices);
};

// espeak-ng keeps its voice list in the library: listed once, under a lock.
QList<SpeechVoice> listVoices()
{
    QList<SpeechVoice> voices;
    const ESpeak* espeak = deferredEntries<ESpeak>();
    if (!espeak) {
        HVLog("No speech voices: espeak-ng cannot be loaded.");
        return voices;
    }
    // Must come before the voices are listed. The null path selects the library's default data
    // folder.
    espeak->espeak_ng_InitializePath(nullptr);
    const espeak_VOICE** list = espeak->espeak_ListVoices(nullptr);
    for (qsizetype index = 0; list && list[index]; ++index) {
        const espeak_VOICE* voice = list[index];
        if (!voice->identifier)
            continue;
        QList<SpeechVoice::Language> languages;
        // Pairs of a priority byte and a language text, ended by a zero byte.
        for (const char* entry = voice->languages; entry && *entry;) {
            // The bytes 5 "en-gb" 0 2 "en" 0 0 give en-gb with priority 5 and en with priority 2.
            // The step past each text's own zero lands on the next priority byte or on the final
            // zero.
            const int priority = static_cast<unsigned char>(*entry);
            const char* tag = entry + 1;
            languages.append({QString::fromUtf8(tag).toLower(), priority});
            entry = tag + std::strlen(tag) + 1;
        }
        voices.append(SpeechVoice(QString::fromUtf8(voice->identifier),
                                  QString::fromUtf8(voice->name ? voice->name : voice->identifier), languages));
    }
    if (voices.isEmpty())
        HVLog("No speech voices are installed (espeak-ng has no voice data).");
    return voices;
}

} // namespace

const QList<SpeechVoice>& SpeechVoice::installedVoices()
{
    static std::once_flag once;
    static QList<SpeechVoice> voices;
    // Threads that arrive during the first listing wait for it. The list does not change
    // afterwards, so the returned reference can be read without a lock.
    std::call_once(once, [] { voices = listVoices(); });
    return voices;
}

std::optional<SpeechVoice> SpeechVoice::voice(const QString& identifier)
{
    for (const SpeechVoice& candidate : installedVoices()) {
        if (candidate.identifier() == identifier)
            return candidate;
    }
    return std::nullopt;
}

std::optional<SpeechVoice> SpeechVoice::voiceForLanguage(const QString& languageTag)
{
    return voiceForLanguage(languageTag, installedVoices());
}

std::optional<SpeechVoice> SpeechVoice::voiceForLanguage(const QString& languageTag, const QList<SpeechVoice>& voices)
{
    // Brings the tag into the form of the stored ones: "en_GB" becomes "en-gb". That does not
    // match a voice tagged only "en", as the search never shortens the wanted tag.
    const QString wanted = QString(languageTag).replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    // An exact tag ranks before a regional form of it; then the priority.
    std::optional<SpeechVoice> best;
    std::pair<int, int> bestRank{2, 0};
    for (const SpeechVoice& candidate : voices) {
        for (const Language& language : candidate.languages()) {
            int kind = 2;
            if (language.tag == wanted)
                kind = 0;
            else if (language.tag.startsWith(wanted + QLatin1Char('-')))
                kind = 1;
            if (kind == 2)
                continue;
            // Pairs compare by kind first, then by priority, where the lower number wins. For
            // "en", an "en" of priority 5 ranks {0, 5} and beats an "en-us" of priority 2 at {1,
            // 2}. On equal ranks the earlier voice stays.
            const std::pair<int, int> rank{kind, language.priority};
            if (!best || rank < bestRank) {
                best = candidate;
                bestRank = rank;
            }
        }
    }
    return best;
}

SpeechVoice SpeechVoice::defaultVoice()
{
    QString language = HVLocalizationCenter::shared().localizationIdentifier(HV::Bundle::talvoKit());
    // Under the "C" locale the interface shows its English texts.
    if (language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX"))
        language = QStringLiteral("en");
    if (std::optional<SpeechVoice> voice = voiceForLanguage(language))
        return *voice;
    // Without a voice for the language, the first installed one serves; with none installed, the
    // result is a default-constructed voice.
    if (!installedVoices().isEmpty())
        return installedVoices().constFirst();
    return SpeechVoice();
}
