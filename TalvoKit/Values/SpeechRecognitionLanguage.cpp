/*
 * Looks up speech languages in a fixed table and checks on disk whether their models are present.
 * Locale lookups match a name against the table's aliases, and the installed list filters the same
 * table through modelFiles(), which asks the file system on each call.
 */
#include "TalvoKit/Values/SpeechRecognitionLanguage.h"

#include <QFileInfo>
#include <QLocale>

const QList<SpeechRecognitionLanguage>& SpeechRecognitionLanguage::allLanguages()
{
    static const QList<SpeechRecognitionLanguage> table{
        {QStringLiteral("en_US"), {QStringLiteral("en_US"), QStringLiteral("en-US"), QStringLiteral("en")},
         QStringLiteral("en-us"), QStringLiteral("pocketsphinx-en-us")},
    };
    return table;
}

std::optional<SpeechRecognitionLanguage> SpeechRecognitionLanguage::forLocale(const QString& localeName)
{
    const QLocale locale(localeName);
    const QString canonical = locale.name();
    for (const SpeechRecognitionLanguage& candidate : allLanguages()) {
        // The name is tried as written, then in Qt's form, so "en_US.UTF-8" is found as "en_US"
        // while "en_GB" finds nothing. Qt turns unknown names into the C locale, which the
        // language test keeps out of the second comparison.
        if (candidate.m_aliases.contains(localeName)
            || (locale.language() != QLocale::C && candidate.m_aliases.contains(canonical)))
            return candidate;
    }
    return std::nullopt;
}

QStringList SpeechRecognitionLanguage::supportedLocales()
{
    QStringList locales;
    for (const SpeechRecognitionLanguage& language : allLanguages())
        locales.append(language.m_locale);
    return locales;
}

QStringList SpeechRecognitionLanguage::installedLocales()
{
    QStringList locales;
    for (const SpeechRecognitionLanguage& language : allLanguages()) {
        // Nothing is cached, so a model installed while the program runs appears at the next call.
        if (language.isInstalled())
            locales.append(language.m_locale);
    }
    return locales;
}

std::optional<SpeechRecognitionLanguage::ModelFiles> SpeechRecognitionLanguage::modelFiles() const
{
    const QString folder = modelFolder();
    // For "en-us" these are en-us, en-us.lm.bin and cmudict-en-us.dict, inside the model folder of
    // the same name.
    const ModelFiles files{folder + QLatin1Char('/') + m_folder, folder + QLatin1Char('/') + m_folder + QStringLiteral(".lm.bin"),
                           folder + QStringLiteral("/cmudict-") + m_folder + QStringLiteral(".dict")};
    // One missing part makes the whole model count as not installed.
    if (!QFileInfo(files.acousticModel).isDir() || !QFileInfo(files.languageModel).isFile()
        || !QFileInfo(files.dictionary).isFile())
        return std::nullopt;
    return files;
}
