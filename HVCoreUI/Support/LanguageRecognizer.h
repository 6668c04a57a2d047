#pragma once

#include <QString>

#include <optional>

// Finds the language a text is written in (cld2). The support form and the
// crash report form ask it whether a message is English.
class LanguageRecognizer final
{
public:
    LanguageRecognizer() = delete;

    // The ISO 639-1 code ("en", "de") of the language in which the text is
    // reliably written; none when no language stands out.
    static std::optional<QString> dominantLanguage(const QString& text);
    // Whether the dominant language is English.
    static bool isEnglish(const QString& text);
};
