/*
 * Turns the kit's JSON table of language codes into Language values named by ICU, and keeps the
 * results for the life of the process. The bytes are parsed into text objects, each usable entry
 * gets a display name, and the result is sorted by that name. allLanguages() runs this once and
 * puts the unspecified language in front; allLanguagesCodeMap() is built from that list, so
 * whichever is asked first loads the file. The two parsing steps, languagesFromData() and
 * codeMap(), keep no state and report bad input by returning nothing, which the cached accessors
 * turn into a fatal error.
 */
#include "TalvoKit/Values/Language.h"

#include "HVCore/Foundation/SequenceExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unicode/uloc.h>

namespace {

using StringObject = QHash<QString, QString>;

// The data file's array of objects whose values are all texts.
std::optional<QList<StringObject>> stringObjects(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<StringObject> objects;
    for (const QJsonValue& element : document.array()) {
        // One element that is no object, or one member that is no text, rejects the whole table
        // rather than just that entry.
        if (!element.isObject())
            return std::nullopt;
        StringObject object;
        const QJsonObject jsonObject = element.toObject();
        for (auto member = jsonObject.constBegin(); member != jsonObject.constEnd(); ++member) {
            if (!member.value().isString())
                return std::nullopt;
            object.insert(member.key(), member.value().toString());
        }
        objects.append(object);
    }
    return objects;
}

// The locale's name for the language code; nothing when ICU has none (it
// then answers with the code itself and a default warning).
std::optional<QString> displayName(const QString& code, const QByteArray& displayLocale)
{
    UErrorCode status = U_ZERO_ERROR;
    UChar buffer[256];
    const int32_t length = uloc_getDisplayLanguage(code.toUtf8().constData(), displayLocale.constData(), buffer,
                                                   int32_t(std::size(buffer)), &status);
    // A name too long for the 256-unit buffer counts as a failure here, so no cut-off name gets
    // through. A fallback from a regional locale to its parent, such as de_AT to de, sets a
    // different warning and is accepted.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0)
        return std::nullopt;
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
    if (name == code)
        return std::nullopt;
    return name;
}

QByteArray readDataFile()
{
    QFile file(HV::Bundle::talvoKit().resourcePath(QStringLiteral("iso_639-1_codes.json")));
    if (!file.open(QIODevice::ReadOnly))
        HVFatalError(QStringLiteral("The language table is missing from the media kit: ") + file.errorString());
    return file.readAll();
}

} // namespace

Language::Language(QString code, QString code3B, QString code3T, QString name, qint64 id)
    : m_code(std::move(code)), m_code3B(std::move(code3B)), m_code3T(std::move(code3T)), m_name(std::move(name)),
      m_id(id)
{
}

// The label is looked up on the first call and then kept, so a later change of the interface
// language does not alter it.
const Language& Language::unspecified()
{
    static const Language language(QStringLiteral("unspec"), QStringLiteral("unspec"), QStringLiteral("unspec"),
                                   Localized(QStringLiteral("Unspecified"), HV::Bundle::talvoKit()), -1);
    return language;
}

const QList<Language>& Language::allLanguages()
{
    static const QList<Language> languages = [] {
        auto table = languagesFromData(readDataFile(), QLocale());
        if (!table)
            HVFatalError(QStringLiteral("The media kit's language table is not an array of text objects."));
        // Added after the sort, so that it stays first whatever its localized name is.
        table->prepend(unspecified());
        return *table;
    }();
    return languages;
}

const QHash<QString, Language>& Language::allLanguagesCodeMap()
{
    static const QHash<QString, Language> map = [] {
        auto codes = codeMap(allLanguages());
        if (!codes)
            HVFatalError(QStringLiteral("The media kit's language table names one code for two languages."));
        return *codes;
    }();
    return map;
}

std::optional<QList<Language>> Language::languagesFromData(const QByteArray& json, const QLocale& locale)
{
    const auto objects = stringObjects(json);
    if (!objects)
        return std::nullopt;
    // The "C" locale of a plain shell has no names of its own: the table
    // then names its languages in English instead of dropping every one.
    const QByteArray displayLocale =
        locale.language() == QLocale::C ? QByteArrayLiteral("en_US") : locale.name().toUtf8();
    QList<Language> languages;
    // The index counts skipped entries too: if entry 1 is left out, entries 0 and 2 keep the ids 0
    // and 2. Equality compares ids alone, so they must stay unique within the list.
    for (qsizetype index = 0; index < objects->size(); ++index) {
        const StringObject& object = objects->at(index);
        const auto alpha2 = object.constFind(QStringLiteral("alpha2"));
        const auto alpha3B = object.constFind(QStringLiteral("alpha3-b"));
        // Both iterators must be checked before the lines below dereference them.
        if (object.isEmpty() || alpha2 == object.constEnd() || alpha3B == object.constEnd())
            continue;
        const auto name = displayName(*alpha2, displayLocale);
        if (!name)
            continue;
        // An entry without a terminology code reuses the bibliographic one. German has two, "ger"
        // and "deu", while English has "eng" for both.
        const QString alpha3T = object.value(QStringLiteral("alpha3-t"), *alpha3B);
        languages.append(Language(*alpha2, *alpha3B, alpha3T, *name, index));
    }
    return HV::Collection::sorted(languages, &Language::name, HV::String::CompareOption::caseInsensitive, locale);
}

std::optional<QHash<QString, Language>> Language::codeMap(const QList<Language>& languages)
{
    QHash<QString, Language> map;
    for (const Language& language : languages) {
        // Many languages repeat a code, and unspecified() has the same text three times; distinct
        // leaves one insertion for each different code.
        for (const QString& code : HV::Collection::distinct(QStringList {language.code(), language.code3B(),
                                                                         language.code3T()})) {
            const auto existing = map.constFind(code);
            // A code seen before is a conflict only if it belongs to a language with another id.
            // The first conflict discards the whole map, so no code is silently given to the later
            // language.
            if (existing != map.constEnd() && !(existing.value() == language))
                return std::nullopt;
            map.insert(code, language);
        }
    }
    return map;
}

QString Language::description() const
{
    // The three-argument form of arg fills all places in one pass, so a percent sign inside a code
    // or name is not taken for a placeholder.
    return QStringLiteral("Language(code3b: %1, code3t: %2, name: %3)").arg(m_code3B, m_code3T, m_name);
}

size_t qHash(const Language& language, size_t seed)
{
    return qHashMulti(seed, language.code(), language.code3B(), language.code3T(), language.name(), language.id());
}
