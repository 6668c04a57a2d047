/*
 * Builds the language table from a JSON file on first use, and supplies the value for no language.
 * Each entry is copied under up to three codes, and its copies compare equal because they share an
 * id.
 */
#include "TalvoKit/KitValuesStandIn.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// STAND-IN: reads Debian's ISO 639-2 table (package iso-codes) until the
// kit's own language table lands.
const QHash<QString, Language>& Language::allLanguagesCodeMap()
{
    // Initialised once, so a file that cannot be opened leaves the map empty for the rest of the
    // process.
    static const QHash<QString, Language> map = [] {
        QHash<QString, Language> result;
        QFile file(QStringLiteral("/usr/share/iso-codes/json/iso_639-2.json"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).object().value(u"639-2").toArray();
        int id = 0;
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            Language language;
            language.code = entry.value(u"alpha_2").toString();
            language.code3T = entry.value(u"alpha_3").toString();
            language.code3B = entry.value(u"bibliographic").toString(language.code3T);
            language.name = entry.value(u"name").toString();
            // The id is the entry's position in the file, so it can change when the file does.
            language.id = id++;
            for (const QString& code : {language.code, language.code3B, language.code3T}) {
                // Skips absent two-letter codes and repeats; the first entry to claim a code keeps
                // it.
                if (!code.isEmpty() && !result.contains(code))
                    result.insert(code, language);
            }
        }
        return result;
    }();
    return map;
}

Language Language::unspecified()
{
    // Table ids start at 0, so -1 equals no entry.
    return Language{QStringLiteral("unspec"), QStringLiteral("unspec"), QStringLiteral("unspec"),
                    QStringLiteral("Unspecified"), -1};
}

QString Language::description() const
{
    return QStringLiteral("Language(code: \"%1\", code3B: \"%2\", code3T: \"%3\", name: \"%4\", id: %5)")
        .arg(code, code3B, code3T, name)
        .arg(id);
}
