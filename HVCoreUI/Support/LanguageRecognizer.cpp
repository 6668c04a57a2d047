/*
 * Hands the text to cld2 as UTF-8 and turns a reliable result into a language code; the English
 * check compares that code with "en", so undecided text counts as not English.
 */
#include "HVCoreUI/Support/LanguageRecognizer.h"

#include <cld2/public/compact_lang_det.h>

std::optional<QString> LanguageRecognizer::dominantLanguage(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bool reliable = false;
    const CLD2::Language language = CLD2::DetectLanguage(utf8.constData(), int(utf8.size()), true, &reliable);
    if (!reliable || language == CLD2::UNKNOWN_LANGUAGE)
        return std::nullopt;
    return QString::fromLatin1(CLD2::LanguageCode(language));
}

bool LanguageRecognizer::isEnglish(const QString& text)
{
    return dominantLanguage(text) == QStringLiteral("en");
}
