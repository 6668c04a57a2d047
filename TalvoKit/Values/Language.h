#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// A human language: of an audio or subtitle stream, of a side file, of the
// kit's default languages. Every language comes from the kit's ISO 639
// table, read once per process, or is `unspecified()`.
class Language final
{
public:
    Language(QString code, QString code3B, QString code3T, QString name, qint64 id);

    // "unspec" for every code, named "Unspecified" in the interface
    // language, id -1.
    static const Language& unspecified();
    // unspecified() first, then the table's languages sorted by their names
    // in the current locale (case-insensitive).
    static const QList<Language>& allLanguages();
    // Every code of every language of allLanguages(), "unspec" included.
    static const QHash<QString, Language>& allLanguagesCodeMap();

    // The table's languages from the data file's JSON (an array of objects
    // with text values; "alpha2", "alpha3-b" and "alpha3-t" are read), named
    // in the locale and sorted by name. Entries without the two-letter or the
    // bibliographic code, or that the locale cannot name, are left out; ids
    // are the entries' positions. Nothing when the JSON is not such an array.
    static std::optional<QList<Language>> languagesFromData(const QByteArray& json, const QLocale& locale);
    // The codes of each language mapped to it; nothing when a code names two
    // languages.
    static std::optional<QHash<QString, Language>> codeMap(const QList<Language>& languages);

    // The ISO 639-1 two-letter code.
    const QString& code() const { return m_code; }
    // The ISO 639-2 bibliographic and terminology codes.
    const QString& code3B() const { return m_code3B; }
    const QString& code3T() const { return m_code3T; }
    // The display name in the current locale's language.
    const QString& name() const { return m_name; }
    // The entry's position in the data file; -1 for unspecified().
    qint64 id() const { return m_id; }

    // "Language(code3b: …, code3t: …, name: …)".
    QString description() const;

    // Languages are the same when their ids are.
    bool operator==(const Language& other) const { return m_id == other.m_id; }

private:
    QString m_code;
    QString m_code3B;
    QString m_code3T;
    QString m_name;
    qint64 m_id = -1;
};

size_t qHash(const Language& language, size_t seed = 0);
