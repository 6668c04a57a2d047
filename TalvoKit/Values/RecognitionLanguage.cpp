/*
 * Pairs language identifiers with Tesseract data codes in one fixed table and finds out which of
 * them have their data on this machine. Lookup and the installed list both walk that table, so its
 * order is the order of the results. The disk and the environment are asked again at each call, so
 * data installed while the program runs shows up at the next one.
 */
#include "TalvoKit/Values/RecognitionLanguage.h"

#include <QFileInfo>
#include <QtGlobal>

const QList<RecognitionLanguage>& RecognitionLanguage::allLanguages()
{
    // Identifiers are unique but codes are not: zh-Hans and yue-Hans share chi_sim, ar-SA and
    // ars-SA share ara. A code therefore cannot be mapped back to one identifier.
    static const QList<RecognitionLanguage> languages{
        {QStringLiteral("en-US"), QStringLiteral("eng")},     {QStringLiteral("fr-FR"), QStringLiteral("fra")},
        {QStringLiteral("it-IT"), QStringLiteral("ita")},     {QStringLiteral("de-DE"), QStringLiteral("deu")},
        {QStringLiteral("es-ES"), QStringLiteral("spa")},     {QStringLiteral("pt-BR"), QStringLiteral("por")},
        {QStringLiteral("zh-Hans"), QStringLiteral("chi_sim")}, {QStringLiteral("zh-Hant"), QStringLiteral("chi_tra")},
        {QStringLiteral("yue-Hans"), QStringLiteral("chi_sim")}, {QStringLiteral("yue-Hant"), QStringLiteral("chi_tra")},
        {QStringLiteral("ko-KR"), QStringLiteral("kor")},     {QStringLiteral("ja-JP"), QStringLiteral("jpn")},
        {QStringLiteral("ru-RU"), QStringLiteral("rus")},     {QStringLiteral("uk-UA"), QStringLiteral("ukr")},
        {QStringLiteral("th-TH"), QStringLiteral("tha")},     {QStringLiteral("vi-VT"), QStringLiteral("vie")},
        {QStringLiteral("ar-SA"), QStringLiteral("ara")},     {QStringLiteral("ars-SA"), QStringLiteral("ara")},
    };
    return languages;
}

std::optional<RecognitionLanguage> RecognitionLanguage::fromIdentifier(const QString& identifier)
{
    for (const RecognitionLanguage& language : allLanguages()) {
        if (language.identifier() == identifier)
            return language;
    }
    return std::nullopt;
}

QString RecognitionLanguage::dataFolder()
{
    // A variable that is set but empty counts as not set.
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    return prefix.isEmpty() ? QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") : prefix;
}

bool RecognitionLanguage::isInstalled() const
{
    // For "eng" this looks for eng.traineddata; a folder of that name does not count.
    return QFileInfo(dataFolder() + QLatin1Char('/') + m_recognizerCode + QStringLiteral(".traineddata")).isFile();
}

QList<RecognitionLanguage> RecognitionLanguage::installedLanguages()
{
    QList<RecognitionLanguage> installed;
    for (const RecognitionLanguage& language : allLanguages()) {
        if (language.isInstalled())
            installed.append(language);
    }
    return installed;
}
