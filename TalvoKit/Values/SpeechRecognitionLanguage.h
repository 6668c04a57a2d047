#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A language that speech to text transcribes: its locale ("en_US"), the
// names that reach it, the folder of its pocketsphinx model under Debian's
// model root (/usr/share/pocketsphinx/model) and the Debian package that
// brings the model. The one table is read by the speech-to-text preset's
// editor and by the conversion helper.
class SpeechRecognitionLanguage final
{
public:
    // The files of an installed model, in Debian's layout.
    struct ModelFiles final
    {
        QString acousticModel; // a folder
        QString languageModel;
        QString dictionary;
    };

    static QString modelRoot() { return QStringLiteral("/usr/share/pocketsphinx/model"); }

    // Every language of the table, in its order.
    static const QList<SpeechRecognitionLanguage>& allLanguages();
    // The language of a locale written by its name ("en_US", "en-US", "en");
    // none for a locale outside the table.
    static std::optional<SpeechRecognitionLanguage> forLocale(const QString& localeName);
    // The locales of the table, and those whose model files exist.
    static QStringList supportedLocales();
    static QStringList installedLocales();

    const QString& locale() const { return m_locale; }
    const QStringList& aliases() const { return m_aliases; }
    // The model's folder, installed or not.
    QString modelFolder() const { return modelRoot() + QLatin1Char('/') + m_folder; }
    // Its files when every one of them exists.
    std::optional<ModelFiles> modelFiles() const;
    bool isInstalled() const { return modelFiles().has_value(); }
    const QString& debianPackage() const { return m_debianPackage; }

private:
    SpeechRecognitionLanguage(QString locale, QStringList aliases, QString folder, QString debianPackage)
        : m_locale(std::move(locale)), m_aliases(std::move(aliases)), m_folder(std::move(folder)),
          m_debianPackage(std::move(debianPackage))
    {
    }

    QString m_locale;
    QStringList m_aliases;
    QString m_folder;
    QString m_debianPackage;
};
