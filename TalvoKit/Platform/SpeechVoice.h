#pragma once

#include <QList>
#include <QString>

#include <optional>

// A voice of the speech synthesis: espeak-ng's voices, listed through
// libespeak-ng from its data folder. The identifier is espeak-ng's
// ("gmw/en-US"); voices compare by it.
class SpeechVoice final
{
public:
    // The speaking rate of a new preset, on the scale from 0 to 1.
    static constexpr float defaultRate = 0.5f;

    // A language the voice speaks, with espeak-ng's priority (lower is
    // better).
    struct Language final
    {
        QString tag; // lower case, "en-gb"
        int priority = 5;
        bool operator==(const Language&) const = default;
    };

    SpeechVoice() = default;
    SpeechVoice(QString identifier, QString name, QList<Language> languages)
        : m_identifier(std::move(identifier)), m_name(std::move(name)), m_languages(std::move(languages))
    {
    }

    // Every installed voice, in espeak-ng's order; listed once per process.
    // Empty when espeak-ng has no data.
    static const QList<SpeechVoice>& installedVoices();
    static std::optional<SpeechVoice> voice(const QString& identifier);
    // The voice that speaks a language ("de", "en-us") best: among those
    // that name the language, or a regional form of it, the one that ranks
    // it highest.
    static std::optional<SpeechVoice> voiceForLanguage(const QString& languageTag);
    // The same choice among the given voices.
    static std::optional<SpeechVoice> voiceForLanguage(const QString& languageTag, const QList<SpeechVoice>& voices);
    // The voice of the interface language (English under the "C" locale,
    // whose interface shows the English texts), else the first installed
    // voice; a voice without identifier when none is installed.
    static SpeechVoice defaultVoice();

    const QString& identifier() const { return m_identifier; }
    const QString& name() const { return m_name; }
    // The languages the voice speaks, in espeak-ng's order.
    const QList<Language>& languages() const { return m_languages; }

    bool operator==(const SpeechVoice& other) const { return m_identifier == other.m_identifier; }

private:
    QString m_identifier;
    QString m_name;
    QList<Language> m_languages;
};
