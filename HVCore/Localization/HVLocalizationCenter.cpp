/*
 * Turns a text key into the wording for a bundle and language. A lookup settles the language
 * first, then asks the debugging overrides, then the cached table of that bundle and language,
 * which is filled from the .lproj folders on first need; a key without an entry comes back as
 * itself. Lookups with a count go through the plain lookup and then choose a plural form by ICU's
 * rules. The caches and registrations are shared under m_lock, which the public lookups take only
 * after the language is known. Bundles and table names should be registered before the first
 * lookup that needs them.
 */
#include "HVCore/Localization/HVLocalizationCenter.h"

#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QUrl>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

// Stands in a table that was loaded but yielded no entries. It keeps the table from being empty,
// and localizedString takes an empty table as one not loaded yet.
const QString placeholderKey = QStringLiteral("__HV_LOCALIZATION_PLACEHOLDER__");
const QString tableExtension = QStringLiteral(".json");
const QString folderExtension = QStringLiteral(".lproj");

QString argumentListText(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(QLatin1Char('"') + argument + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString jsonTypeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("Null");
    case QJsonValue::Bool:
        return QStringLiteral("Bool");
    case QJsonValue::Double:
        return QStringLiteral("Double");
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Array:
        return QStringLiteral("Array");
    case QJsonValue::Object:
        return QStringLiteral("Object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("Undefined");
}

// QJsonDocument holds only an array or an object at its root, so other values go through QVariant;
// a string then appears without quotes.
QString compactJson(const QJsonValue& value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// The plural forms of a string table's entry: an object of texts whose keys
// are plural categories, "other" among them; nothing for anything else.
std::optional<QHash<QString, QString>> pluralForms(const QJsonValue& value)
{
    static const QSet<QString> categories{QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                                          QStringLiteral("few"),  QStringLiteral("many"), QStringLiteral("other")};
    if (!value.isObject())
        return std::nullopt;
    QHash<QString, QString> forms;
    const QJsonObject object = value.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (!categories.contains(entry.key()) || !entry.value().isString())
            return std::nullopt;
        forms.insert(entry.key(), entry.value().toString());
    }
    // The "other" form is mandatory because loadLocalizations stores it as the plain text of the
    // key, and the lookup with a count falls back to it. {"one": "{n} file", "other": "{n} files"}
    // is accepted, while the same object without "other" is not.
    if (!forms.contains(QStringLiteral("other")))
        return std::nullopt;
    return forms;
}

// A string table: its texts, and the plural forms of the keys that count.
struct TableEntries final
{
    QHash<QString, QString> texts;
    QHash<QString, QHash<QString, QString>> plurals;
};

// A JSON object whose values are all texts or plural forms; nothing
// otherwise.
std::optional<TableEntries> tableEntries(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    TableEntries entries;
    const QJsonObject object = value.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (entry.value().isString()) {
            entries.texts.insert(entry.key(), entry.value().toString());
            continue;
        }
        std::optional<QHash<QString, QString>> forms = pluralForms(entry.value());
        // One value that is neither a text nor a set of plural forms rejects the whole table, not
        // just its own key.
        if (!forms)
            return std::nullopt;
        entries.plurals.insert(entry.key(), std::move(*forms));
    }
    return entries;
}

// A JSON object whose values are all texts, as a map; nothing otherwise.
std::optional<QHash<QString, QString>> textDictionary(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    QHash<QString, QString> dictionary;
    const QJsonObject object = value.toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        if (!entry.value().isString())
            return std::nullopt;
        dictionary.insert(entry.key(), entry.value().toString());
    }
    return dictionary;
}

// The application's own list of preferred languages, pinned choice first:
// a list of texts, empty when it is missing or holds anything else.
const ArrayKey<QString>& languageListKey()
{
    static const ArrayKey<QString> key(QStringLiteral("AppleLanguages"));
    return key;
}

// The pinned interface language.
const TypedKey<std::optional<QString>>& languageSettingKey()
{
    // The default of nullopt stands for no pinned language, which differs from a pinned empty
    // text.
    static const TypedKey<std::optional<QString>> key(QStringLiteral("HVLanguage"), std::nullopt);
    return key;
}

} // namespace

// Only invalidPhrase wraps its detail; for unreadable the detail is already a full message and is
// returned as it is.
QString HVLocalizationCenter::DebuggingFileError::text() const
{
    switch (kind) {
    case Kind::invalidPhrase:
        return QStringLiteral("invalidPhrase(") + detail + QLatin1Char(')');
    case Kind::invalidDictionary:
        return QStringLiteral("invalidDictionary");
    case Kind::unreadable:
        break;
    }
    return detail;
}

// Supplies the center with the real process and settings. The arguments are copied once, and the
// list is empty if no QCoreApplication exists yet, in which case the debugging flag goes unseen.
// The other members are functions, so each call asks for the current value.
HVLocalizationCenter::Environment HVLocalizationCenter::Environment::system()
{
    Environment environment;
    environment.arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    environment.preferredLanguages = [] { return QLocale::system().uiLanguages(); };
    environment.localeIdentifier = [] { return QLocale::system().name(); };
    // Both live in the application's settings store, the list where the
    // next launch reads its preferred languages.
    environment.readLanguageList = [] { return QStringList(SettingsManager::shared().value(languageListKey())); };
    environment.writeLanguageList = [](const QStringList& languages) {
        SettingsManager::shared().setValue(languageListKey(), languages);
    };
    environment.readLanguageSetting = [] { return SettingsManager::shared().value(languageSettingKey()); };
    environment.writeLanguageSetting = [](const QString& language) {
        SettingsManager::shared().setValue(languageSettingKey(), std::optional<QString>(language));
    };
    return environment;
}

HVLocalizationCenter& HVLocalizationCenter::shared()
{
    static HVLocalizationCenter center(Environment::system());
    // The center's first log lines are written only once it exists: the
    // first log line of a run may start the core library, which registers
    // its own bundle here, and that must find the center built, not still
    // being made.
    static std::atomic<bool> startUpLogged = false;
    // The exchange lets exactly one caller write the log, and it sets the flag before writing, so
    // a nested call to shared() made by that logging returns the center at once.
    if (!startUpLogged.exchange(true))
        center.writeStartUpLog();
    return center;
}

// Moves the entries out under the lock and logs them after releasing it, because logging can lead
// to registerBundle, which takes m_lock itself. The swap also leaves the member empty, so nothing
// is logged twice.
void HVLocalizationCenter::writeStartUpLog()
{
    QList<std::pair<QString, HVLogLocation>> entries;
    {
        const std::lock_guard lock(m_lock);
        entries.swap(m_startUpLog);
    }
    for (const auto& [message, location] : std::as_const(entries))
        HVLogAt(message, location);
}

// The location is stored with the message, so the delayed line is logged with it instead of the
// place in writeStartUpLog that finally writes it.
void HVLocalizationCenter::noteStartUp(QString message, std::source_location location)
{
    m_startUpLog.append({std::move(message), HVLogLocation::from(location)});
}

// Registers the core library's identifier and, when the arguments ask for it, loads the debugging
// translations. Log lines go through noteStartUp, not HVLog, because the shared center is still
// being built at this point.
HVLocalizationCenter::HVLocalizationCenter(Environment environment) : m_environment(std::move(environment))
{
    m_registeredIdentifiers.insert(HVBundle::core(), {QStringLiteral("com.halvard.hv.core")});
    noteStartUp(QStringLiteral("Intializing localization center."));

    const QStringList& arguments = m_environment.arguments;
    const qsizetype flag = arguments.indexOf(QStringLiteral("--debug-localization"));
    // The flag needs a file path after it. With the arguments "app", "--debug-localization",
    // "/tmp/a.json" the flag is at 1 and the path at 2; when the flag comes last, 1 + 1 reaches
    // the size of 2 and debugging stays off, leaving m_debuggingLanguageDict unset.
    if (flag < 0 || flag + 1 >= arguments.size()) {
        noteStartUp(QStringLiteral("Not debugging localization - ") + argumentListText(arguments) + QLatin1Char('.'));
        return;
    }
    const QString path = arguments.at(flag + 1);
    noteStartUp(QStringLiteral("Will debug localization from - ")
                + QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString() + QLatin1Char('.'));
    auto read = readDebuggingFile(path);
    // Control must not pass this call when an error is held, since std::get below would then throw
    // std::bad_variant_access.
    if (auto* error = std::get_if<DebuggingFileError>(&read))
        HVFatalError(QStringLiteral("Failed to launch with localization debugging due to an error: ") + error->text());
    m_debuggingLanguageDict = std::move(std::get<DebuggingMap>(read));
    m_defaultLanguageIdentifier = m_environment.readLanguageSetting();
}

// Reads a JSON array of objects, each with an "identifier" text and a "phrases" array whose
// elements carry "original" and "translation". The result maps each identifier to its translations
// by original text. The first malformed element ends the reading with an error, so a map is
// returned only for a file that is valid throughout.
std::variant<HVLocalizationCenter::DebuggingMap, HVLocalizationCenter::DebuggingFileError>
HVLocalizationCenter::readDebuggingFile(const QString& path)
{
    using Kind = DebuggingFileError::Kind;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DebuggingFileError{Kind::unreadable, file.errorString()};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return DebuggingFileError{Kind::unreadable, parseError.errorString()};
    // Shares the unreadable kind with file and syntax errors, so text() shows this sentence
    // unchanged.
    if (!document.isArray())
        return DebuggingFileError{Kind::unreadable, QStringLiteral("The file's root is not an array.")};

    DebuggingMap map;
    for (const QJsonValue& element : document.array()) {
        const QJsonObject object = element.toObject();
        if (!element.isObject() || !object.value(QStringLiteral("identifier")).isString()
            || !object.value(QStringLiteral("phrases")).isArray())
            return DebuggingFileError{Kind::invalidDictionary, {}};
        QList<QHash<QString, QString>> phrases;
        for (const QJsonValue& phraseValue : object.value(QStringLiteral("phrases")).toArray()) {
            // Every value in a phrase has to be a text, including those under keys that are not
            // used here. A phrase of texts that lacks a needed key is reported as invalidPhrase
            // with its JSON.
            const auto phrase = textDictionary(phraseValue);
            if (!phrase)
                return DebuggingFileError{Kind::invalidDictionary, {}};
            if (!phrase->contains(QStringLiteral("original")) || !phrase->contains(QStringLiteral("translation")))
                return DebuggingFileError{Kind::invalidPhrase, compactJson(phraseValue)};
            phrases.append(*phrase);
        }
        // operator[] reuses the entry of an identifier met before, so repeated identifiers are
        // merged, and a later translation of the same original replaces the earlier one.
        QHash<QString, QString>& translations = map[object.value(QStringLiteral("identifier")).toString()];
        for (const auto& phrase : phrases)
            translations.insert(phrase.value(QStringLiteral("original")), phrase.value(QStringLiteral("translation")));
    }
    return map;
}

// A bundle may have several identifiers. Their order of registration matters: localizedString asks
// the debugging translations in that order and takes the first that holds the key.
void HVLocalizationCenter::registerBundle(const HVBundle& bundle, const QString& identifier)
{
    const std::lock_guard lock(m_lock);
    m_registeredIdentifiers[bundle].append(identifier);
}

// Adds a table to the ones loaded for the bundle. Tables already in the cache are not read again,
// so a name registered after a language was loaded has no effect on that language's texts.
void HVLocalizationCenter::registerTableName(const QString& tableName, const HVBundle& bundle)
{
    const std::lock_guard lock(m_lock);
    QStringList& names = m_registeredTableNames[bundle];
    // "Localizable" is put first so that registering another table does not drop the default one.
    // As tables load in this order, a later table's entry replaces an equal key from
    // "Localizable".
    if (names.isEmpty())
        names.append(QStringLiteral("Localizable"));
    if (!names.contains(tableName))
        names.append(tableName);
}

// Takes no lock of its own; loadLocalizations calls it with m_lock already held.
QStringList HVLocalizationCenter::tableNames(const HVBundle& bundle) const
{
    const QStringList names = m_registeredTableNames.value(bundle);
    return names.isEmpty() ? QStringList{QStringLiteral("Localizable")} : names;
}

// Finds the folder that serves an identifier: its own name first, then the alternatives, then the
// fallback. For "es-MX" with fallback "en" the order is es-MX, es-419, es, en, English, Base, each
// with the .lproj extension. Without any of these the result is empty.
std::optional<QString> HVLocalizationCenter::localizationFolder(const QString& identifier, const HVBundle& bundle,
                                                                const std::optional<QString>& fallback) const
{
    const auto folder = [&](const QString& name) -> std::optional<QString> {
        const QString path = bundle.resourcePath(name + folderExtension);
        if (QFileInfo(path).isDir())
            return path;
        return std::nullopt;
    };
    if (auto found = folder(identifier))
        return found;
    QStringList alternatives;
    if (identifier == QStringLiteral("en"))
        alternatives = {QStringLiteral("English"), QStringLiteral("Base")};
    else if (identifier.startsWith(QStringLiteral("es-")) && !identifier.endsWith(QStringLiteral("-ES")))
        alternatives = {QStringLiteral("es-419"), QStringLiteral("es")};
    for (const QString& alternative : alternatives) {
        if (auto found = folder(alternative))
            return found;
    }
    // Passing nullopt as the next fallback ends the recursion after one step.
    if (fallback)
        return localizationFolder(*fallback, bundle, std::nullopt);
    return std::nullopt;
}

// Drops the region after "_" and then shortens the tag from the right until a folder serves it:
// "de_DE" is tried as "de", and "zh-Hans-CN" as "zh-Hans-CN", "zh-Hans" and "zh". The matching tag
// is returned, not the folder's name, so "en" may stand for Base.lproj. An empty candidate matches
// nothing.
std::optional<QString> HVLocalizationCenter::matchingLocalization(const QString& candidate,
                                                                  const HVBundle& bundle) const
{
    const QString language = candidate.section(QLatin1Char('_'), 0, 0);
    QStringList parts = language.split(QLatin1Char('-'));
    while (!parts.isEmpty()) {
        const QString prefix = parts.join(QLatin1Char('-'));
        if (!prefix.isEmpty() && localizationFolder(prefix, bundle, std::nullopt))
            return prefix;
        parts.removeLast();
    }
    return std::nullopt;
}

// Determines the language for a bundle once and caches it until setCurrentLocalizationIdentifier
// clears the cache. A default identifier wins without a check that the bundle has a folder for it.
// It takes m_lock itself, so callers in this file call it before locking.
QString HVLocalizationCenter::localizationIdentifier(const HVBundle& bundle)
{
    {
        const std::lock_guard lock(m_lock);
        if (const auto cached = m_cachedLanguageIdentifiers.constFind(bundle); cached != m_cachedLanguageIdentifiers.constEnd())
            return *cached;
        if (m_defaultLanguageIdentifier) {
            m_cachedLanguageIdentifiers.insert(bundle, *m_defaultLanguageIdentifier);
            return *m_defaultLanguageIdentifier;
        }
    }
    // The search runs without the lock, as it calls the environment's functions and looks at the
    // disk; only storing the result takes the lock again.
    const auto remember = [&](const QString& identifier) {
        const std::lock_guard lock(m_lock);
        m_cachedLanguageIdentifiers.insert(bundle, identifier);
        return identifier;
    };
    // The application's own list carries the language the user pinned, so
    // it goes before the system's preferences.
    QStringList candidates;
    if (m_environment.readLanguageList)
        candidates += m_environment.readLanguageList();
    if (m_environment.preferredLanguages)
        candidates += m_environment.preferredLanguages();
    // The order of the candidates outranks the closeness of the match: with "fr-CA" before "de", a
    // bundle holding fr and de folders gives "fr".
    for (const QString& candidate : std::as_const(candidates)) {
        if (const auto match = matchingLocalization(candidate, bundle))
            return remember(*match);
    }
    const QString locale = m_environment.localeIdentifier ? m_environment.localeIdentifier() : QStringLiteral("en");
    if (const auto match = matchingLocalization(locale, bundle))
        return remember(*match);
    // A locale without a folder is remembered as well, which spares later lookups the search;
    // loadLocalizations then uses the "en" folder for it.
    return remember(locale);
}

// Looks a key up without a count. An empty key is returned at once. The language is settled before
// the lock is taken, because localizationIdentifier locks m_lock too.
QString HVLocalizationCenter::localizedString(const QString& key, const std::optional<QString>& language,
                                              const HVBundle& bundle)
{
    if (key.isEmpty())
        return key;
    const QString languageIdentifier = language ? *language : localizationIdentifier(bundle);

    const std::lock_guard lock(m_lock);
    // Debugging translations come before the tables and are not tied to a language, so they apply
    // whichever one was asked for.
    if (m_debuggingLanguageDict) {
        for (const QString& identifier : m_registeredIdentifiers.value(bundle)) {
            const auto translations = m_debuggingLanguageDict->constFind(identifier);
            if (translations == m_debuggingLanguageDict->constEnd())
                continue;
            if (const auto found = translations->constFind(key); found != translations->constEnd())
                return *found;
        }
    }

    QHash<QString, Table>& bundleTables = m_cachedLanguageDicts[bundle];
    const auto tableEntry = bundleTables.find(languageIdentifier);
    if (tableEntry != bundleTables.end()) {
        Table& table = *tableEntry;
        if (const auto found = table.constFind(key); found != table.constEnd())
            return *found;
        static const QString suffixes[] = {QStringLiteral("..."), QString(QChar(0x2026)), QStringLiteral(":")};
        // Derives a missing key that ends in a suffix from the entry without it: if "Open" gives
        // "Öffnen", then "Open..." gives "Öffnen...". The result is stored, so the next lookup
        // finds it directly.
        for (const QString& suffix : suffixes) {
            if (!key.endsWith(suffix))
                continue;
            const auto found = table.constFind(key.chopped(suffix.size()));
            if (found != table.constEnd()) {
                // The text is built before the insert, which may rehash the table and invalidate
                // the iterator.
                const QString text = *found + suffix;
                table.insert(key, text);
                return text;
            }
        }
        for (const QString& suffix : suffixes) {
            const auto found = table.constFind(key + suffix);
            if (found != table.constEnd()) {
                const QString text = *found;
                table.insert(key, text);
                return text;
            }
        }
        // A table with entries has already been loaded, so the key is truly absent and its files
        // are not read again.
        if (!table.isEmpty())
            return key;
    }
    // Reached when this language has no table yet or an empty one. Loading leaves at least the
    // placeholder, so the files are read once for each bundle and language.
    loadLocalizations(languageIdentifier, bundle);
    return m_cachedLanguageDicts[bundle].value(languageIdentifier).value(key, key);
}

// Fills the table and the plural forms of one language, and must be called with m_lock held
// because it writes the shared caches. A table that is absent, not valid JSON or of the wrong
// shape is logged and skipped, and the remaining ones still load.
void HVLocalizationCenter::loadLocalizations(const QString& language, const HVBundle& bundle)
{
    Table& table = m_cachedLanguageDicts[bundle][language];
    const std::optional<QString> folder = localizationFolder(language, bundle, QStringLiteral("en"));
    if (!folder) {
        table = {{placeholderKey, QString()}};
        return;
    }
    // Records the folder actually used. If "fr" is served by en.lproj, this stores "en", and the
    // lookup with a count then applies English plural rules to the English texts.
    m_tableLanguages[bundle].insert(language, QFileInfo(*folder).completeBaseName());
    for (const QString& name : tableNames(bundle)) {
        QFile file(*folder + QLatin1Char('/') + name + tableExtension);
        if (!file.open(QIODevice::ReadOnly)) {
            HVLog([&] {
                return QStringLiteral("No '") + language + QStringLiteral("' localizable strings for table '") + name
                       + QStringLiteral("' in bundle ") + bundle.description() + QLatin1Char('.');
            });
            continue;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            HVLog([&] {
                return QStringLiteral("Failed to read '") + language + QStringLiteral("' localizable strings ")
                       + file.fileName() + QStringLiteral(": ") + parseError.errorString() + QLatin1Char('.');
            });
            continue;
        }
        // A root that is not an object is passed on as an array, so tableEntries refuses it and
        // the log line can show its type and content.
        const QJsonValue root = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        const std::optional<TableEntries> dictionary = tableEntries(root);
        if (!dictionary) {
            HVLog([&] {
                return QStringLiteral("Invalid localization loaded - '") + language + QStringLiteral("' ")
                       + jsonTypeName(root) + QLatin1Char(' ') + compactJson(root) + QLatin1Char('.');
            });
            continue;
        }
        PluralTable& plurals = m_cachedPluralDicts[bundle][language];
        for (auto entry = dictionary->texts.begin(); entry != dictionary->texts.end(); ++entry) {
            table.insert(entry.key(), entry.value());
            // A plain text in a later table replaces the plural forms an earlier table gave the
            // key; without this the count lookup would still find the old forms.
            plurals.remove(entry.key());
        }
        for (auto entry = dictionary->plurals.begin(); entry != dictionary->plurals.end(); ++entry) {
            plurals.insert(entry.key(), entry.value());
            // The "other" form doubles as the plain text, so a lookup without a count also finds
            // the key, and the count lookup can tell by comparison whether the text came from the
            // table.
            table.insert(entry.key(), entry.value().value(QStringLiteral("other")));
        }
    }
    // Also covers the case in which every table failed, so a failed load is remembered and not
    // repeated at each lookup.
    if (table.isEmpty())
        table = {{placeholderKey, QString()}};
}

// Chooses the wording for a count but does not put the number into it; any placeholder stays in
// the returned text.
QString HVLocalizationCenter::localizedString(const QString& key, double count, const std::optional<QString>& language,
                                              const HVBundle& bundle)
{
    // The plain lookup loads the tables and answers the debugging overrides.
    const QString text = localizedString(key, language, bundle);
    const QString languageIdentifier = language ? *language : localizationIdentifier(bundle);
    // Locked only now, since both calls above take m_lock themselves.
    const std::lock_guard lock(m_lock);
    const PluralTable plurals = m_cachedPluralDicts.value(bundle).value(languageIdentifier);
    const auto forms = plurals.constFind(key);
    // A text that differs from the "other" form came from a debugging translation, which must win
    // over the plural forms.
    if (forms == plurals.constEnd() || text != forms->value(QStringLiteral("other")))
        return text;
    const QString rulesLanguage = m_tableLanguages.value(bundle).value(languageIdentifier, languageIdentifier);
    // A category without a form falls back to "other": in Polish, 3 is "few", and a table with
    // only "one" and "other" gives the "other" text.
    return forms->value(pluralCategory(rulesLanguage, count), text);
}

// Gives the plural category of a count as ICU names it; in English 1 is "one" and 3 is "other".
// The rules are cached for the whole process under a lock of their own. It does not touch m_lock,
// which the caller here already holds.
QString HVLocalizationCenter::pluralCategory(const QString& language, double count)
{
    static std::mutex rulesLock;
    static QHash<QString, std::shared_ptr<icu::PluralRules>> cachedRules;
    std::shared_ptr<icu::PluralRules> rules;
    {
        const std::lock_guard lock(rulesLock);
        rules = cachedRules.value(language);
        // A language whose rules could not be made is cached as a null pointer; contains() tells
        // that apart from a language not tried yet, so the attempt is made once.
        if (!rules && !cachedRules.contains(language)) {
            // The tables' folder names are language tags, but for the two
            // names of English.
            const bool english = language == QLatin1String("Base") || language == QLatin1String("English");
            // Language tags separate their parts with hyphens, so "pt_BR" is passed as "pt-BR".
            const QByteArray tag = english ? QByteArrayLiteral("en") : language.toUtf8().replace('_', '-');
            UErrorCode status = U_ZERO_ERROR;
            const icu::Locale locale = icu::Locale::forLanguageTag(icu::StringPiece(tag.constData()), status);
            if (U_SUCCESS(status)) {
                rules.reset(icu::PluralRules::forLocale(locale, status));
                if (U_FAILURE(status))
                    rules.reset();
            }
            cachedRules.insert(language, rules);
        }
    }
    // Unknown languages, infinities and NaN use "other", the one form that pluralForms guarantees.
    if (!rules || !std::isfinite(count))
        return QStringLiteral("other");
    const icu::UnicodeString keyword = rules->select(count);
    return QString(reinterpret_cast<const QChar*>(keyword.getBuffer()), keyword.length());
}

// Looks the key up in the main bundle and fills in named placeholders: "{count} items" with count
// 3 becomes "3 items". Each occurrence of a placeholder is replaced.
QString HVLocalizationCenter::localizedString(const QString& key, const QVariantMap& values)
{
    QString text = localizedString(key, std::nullopt, HVBundle::main());
    for (auto entry = values.begin(); entry != values.end(); ++entry) {
        const QString placeholder = QLatin1Char('{') + entry.key() + QLatin1Char('}');
        // A value without a placeholder is only logged, with a stack trace to find the caller; the
        // replacement below then changes nothing.
        if (!text.contains(placeholder)) {
            HVLogStacktrace([&] {
                return QStringLiteral("Localized string ") + text
                       + QStringLiteral(" doesn't have a placeholder for key ") + entry.key();
            });
        }
        text.replace(placeholder, entry.value().toString());
    }
    return text;
}

// Makes a language the current one for every bundle and saves the choice. The settings are written
// before m_lock is taken, so the lock covers only the center's own members.
void HVLocalizationCenter::setCurrentLocalizationIdentifier(const QString& identifier)
{
    if (m_environment.readLanguageList && m_environment.writeLanguageList) {
        QStringList languages = m_environment.readLanguageList();
        // Removing before prepending moves the identifier to the front instead of listing it
        // twice: "de" turns "en", "de" into "de", "en".
        languages.removeOne(identifier);
        languages.prepend(identifier);
        m_environment.writeLanguageList(languages);
    }
    if (m_environment.writeLanguageSetting)
        m_environment.writeLanguageSetting(identifier);
    const std::lock_guard lock(m_lock);
    // Only the chosen identifiers are dropped. The loaded tables are keyed by language and stay
    // valid, so switching back needs no reading of files.
    m_cachedLanguageIdentifiers.clear();
    m_defaultLanguageIdentifier = identifier;
}
