#pragma once

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Logging/HVLog.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <optional>
#include <source_location>
#include <utility>
#include <variant>

// Looks up every user-facing text by key. Knows the registered bundles,
// decides per bundle which language to use, loads each bundle's string
// tables for that language on first use and keeps them for the life of the
// process; "--debug-localization FILE" overrides texts from a JSON file.
//
// String tables: <bundle>/<language>.lproj/<table>.json, each a JSON object
// of key to text. The table "Localizable" always exists; more are added with
// registerTableName, and a later table overrides an earlier one. A text that
// counts something may instead be an object of its plural forms, named by
// the language's plural categories ("zero", "one", "two", "few", "many",
// "other"; "other" is required):
//   "%li Conversions": {"one": "%li Conversion", "other": "%li Conversions"}
// The form is chosen by the count through the language's plural rules
// (ICU); looked up without a count, the "other" form stands.
//
// The debugging file is a JSON array of objects
//   {"identifier": "<registered identifier>",
//    "phrases": [{"original": "<key>", "translation": "<text>"}, ...]}.
//
// Lookups may run on any thread (one recursive lock); registration and
// setCurrentLocalizationIdentifier run on the main thread at start-up.
class HVLocalizationCenter final
{
public:
    // Where the center reads the process's facts and stores the pinned
    // language. The shared center uses the real ones; tests pass their own.
    struct Environment final
    {
        // The launch arguments, program path first.
        QStringList arguments;
        // The user's preferred languages in order (for example "de-DE").
        std::function<QStringList()> preferredLanguages;
        // The current locale's identifier (for example "de_DE").
        std::function<QString()> localeIdentifier;
        // The application's own list of preferred languages, pinned choice
        // first ("AppleLanguages").
        std::function<QStringList()> readLanguageList;
        std::function<void(const QStringList&)> writeLanguageList;
        // The setting "HVLanguage".
        std::function<std::optional<QString>()> readLanguageSetting;
        std::function<void(const QString&)> writeLanguageSetting;

        // The running process's facts and settings.
        static Environment system();
    };

    // Why a debugging file was rejected.
    struct DebuggingFileError final
    {
        enum class Kind { invalidPhrase, invalidDictionary, unreadable };
        Kind kind;
        QString detail; // the phrase, or the reading error
        QString text() const;
    };
    using DebuggingMap = QHash<QString, QHash<QString, QString>>;

    // The one center, created on first use.
    static HVLocalizationCenter& shared();

    // A center of its own over `environment` (tests). A rejected debugging
    // file stops the process. What the center says about its start is kept
    // until writeStartUpLog() (which shared() calls once the center exists).
    explicit HVLocalizationCenter(Environment environment);

    HVLocalizationCenter(const HVLocalizationCenter&) = delete;
    HVLocalizationCenter& operator=(const HVLocalizationCenter&) = delete;

    // Adds an identifier under which the bundle's debugging overrides are
    // found. The core bundle starts registered as "com.halvard.hv.core".
    void registerBundle(const HVBundle& bundle, const QString& identifier);
    // Adds a string table to the bundle's list ("Localizable" first).
    void registerTableName(const QString& tableName, const HVBundle& bundle);

    // The language identifier used for the bundle, chosen on first use.
    QString localizationIdentifier(const HVBundle& bundle);
    // The text for `key` in the bundle's tables for `language` (the bundle's
    // own choice when absent); the key itself when no table holds it.
    QString localizedString(const QString& key, const std::optional<QString>& language, const HVBundle& bundle);
    // The same for a text that counts: of a key with plural forms, the form
    // the language's plural rules give the count; of any other key, its text.
    QString localizedString(const QString& key, double count, const std::optional<QString>& language,
                            const HVBundle& bundle);
    // The plural category ("one", "few", "other", ...) of the count in the
    // language; "other" where the language is unknown.
    static QString pluralCategory(const QString& language, double count);
    // The text for `key` in the main bundle with each "{name}" replaced by its
    // value.
    QString localizedString(const QString& key, const QVariantMap& values);

    // Pins the interface language for every bundle, now and at later
    // launches. Main thread.
    void setCurrentLocalizationIdentifier(const QString& identifier);

    // Writes the kept start-up lines to the log, once.
    void writeStartUpLog();

    // Reads a debugging file into identifier -> (original -> translation).
    static std::variant<DebuggingMap, DebuggingFileError> readDebuggingFile(const QString& path);

private:
    using Table = QHash<QString, QString>;
    // Of each key that has plural forms: category -> text.
    using PluralTable = QHash<QString, QHash<QString, QString>>;

    std::optional<QString> localizationFolder(const QString& identifier, const HVBundle& bundle,
                                              const std::optional<QString>& fallback) const;
    std::optional<QString> matchingLocalization(const QString& candidate, const HVBundle& bundle) const;
    void loadLocalizations(const QString& language, const HVBundle& bundle);
    QStringList tableNames(const HVBundle& bundle) const;
    void noteStartUp(QString message, std::source_location location = std::source_location::current());

    Environment m_environment;
    std::recursive_mutex m_lock;
    QHash<HVBundle, QString> m_cachedLanguageIdentifiers;
    QHash<HVBundle, QHash<QString, Table>> m_cachedLanguageDicts;
    QHash<HVBundle, QHash<QString, PluralTable>> m_cachedPluralDicts;
    // The language whose folder a language's tables came from (English for
    // a language without tables of its own): its plural rules count.
    QHash<HVBundle, QHash<QString, QString>> m_tableLanguages;
    std::optional<DebuggingMap> m_debuggingLanguageDict;
    std::optional<QString> m_defaultLanguageIdentifier;
    QHash<HVBundle, QStringList> m_registeredIdentifiers;
    QHash<HVBundle, QStringList> m_registeredTableNames;
    QList<std::pair<QString, HVLogLocation>> m_startUpLog;
};
