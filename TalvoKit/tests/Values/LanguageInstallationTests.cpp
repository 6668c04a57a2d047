#include "TalvoKit/Values/RecognitionLanguage.h"
#include "TalvoKit/Values/SpeechRecognitionLanguage.h"

#include "HVCore/tests/ScopedEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A recognition language is installed when its Tesseract data lies in the
// data folder: TESSDATA_PREFIX when set, else Debian's.
TEST(LanguageInstallation, RecognitionLanguagesFollowTheTesseractData)
{
    {
        const ScopedEnvironment unset("TESSDATA_PREFIX", QString());
        EXPECT_EQ(RecognitionLanguage::dataFolder(), QStringLiteral("/usr/share/tesseract-ocr/5/tessdata"));
        // tesseract-ocr-eng is installed for the build.
        EXPECT_TRUE(RecognitionLanguage::fromIdentifier(QStringLiteral("en-US"))->isInstalled());
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ScopedEnvironment prefix("TESSDATA_PREFIX", folder.path());
    EXPECT_TRUE(RecognitionLanguage::installedLanguages().isEmpty());
    QFile data(folder.filePath(QStringLiteral("deu.traineddata")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.close();
    QStringList installed;
    for (const RecognitionLanguage& language : RecognitionLanguage::installedLanguages())
        installed.append(language.identifier());
    EXPECT_EQ(installed, QStringList({"de-DE"}));
}

// The speech model table: locales by their names and aliases, installed
// when Debian's model files exist, each with the package that brings it.
TEST(LanguageInstallation, SpeechModelsByLocale)
{
    EXPECT_EQ(SpeechRecognitionLanguage::supportedLocales(), QStringList({"en_US"}));
    for (const char* name : {"en_US", "en-US", "en"}) {
        const std::optional<SpeechRecognitionLanguage> language = SpeechRecognitionLanguage::forLocale(QString::fromLatin1(name));
        ASSERT_TRUE(language) << name;
        EXPECT_EQ(language->locale(), QStringLiteral("en_US"));
    }
    EXPECT_FALSE(SpeechRecognitionLanguage::forLocale(QStringLiteral("de_DE")));
    EXPECT_FALSE(SpeechRecognitionLanguage::forLocale(QStringLiteral("C")));
    const SpeechRecognitionLanguage english = *SpeechRecognitionLanguage::forLocale(QStringLiteral("en_US"));
    EXPECT_EQ(english.modelFolder(), QStringLiteral("/usr/share/pocketsphinx/model/en-us"));
    EXPECT_EQ(english.debianPackage(), QStringLiteral("pocketsphinx-en-us"));
    // pocketsphinx-en-us is installed for the build.
    EXPECT_TRUE(english.isInstalled());
    EXPECT_EQ(SpeechRecognitionLanguage::installedLocales(), QStringList({"en_US"}));
}
