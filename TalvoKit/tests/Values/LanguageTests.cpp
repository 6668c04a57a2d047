/*
 * Tests the language table and the lookup by code, first on the table the kit provides and then on
 * small ones built as JSON. languagesFromData filters the rows, names them in the given locale and
 * sorts them; codeMap then turns such a list into a map with one entry for each distinct code.
 * Both give nothing when their input is refused. Languages compare by id alone, and the other
 * checks of equality here rest on that.
 */
#include "TalvoKit/Values/Language.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Gives the rows as JSON text, so that the tests go through the parsing too.
QByteArray table(const QJsonArray& rows)
{
    return QJsonDocument(rows).toJson();
}

} // namespace

TEST(Language, TableStartsWithUnspecifiedAndIsSortedByName)
{
    const QList<Language>& languages = Language::allLanguages();
    ASSERT_GT(languages.size(), 150);
    EXPECT_EQ(languages.first(), Language::unspecified());
    EXPECT_EQ(languages.first().id(), -1);
    EXPECT_EQ(languages.first().code(), QStringLiteral("unspec"));
    // The locale's collation: "Māori" comes before "Marathi".
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Index 0 is the unspecified entry, which stands outside the order, so the first pair compared
    // is 1 and 2.
    for (qsizetype index = 2; index < languages.size(); ++index) {
        EXPECT_LE(collator.compare(languages[index - 1].name(), languages[index].name()), 0)
            << languages[index - 1].name().toStdString() << " before " << languages[index].name().toStdString();
    }
}

TEST(Language, TwoAndThreeLetterCodesNameOneLanguage)
{
    const auto& map = Language::allLanguagesCodeMap();
    // Asserted first because the lookups below fall back to the unspecified language, and two
    // failed lookups would compare equal.
    ASSERT_TRUE(map.contains("cs") && map.contains("cze") && map.contains("ces"));
    const Language czech = map.value("cs", Language::unspecified());
    EXPECT_EQ(map.value("cze", Language::unspecified()), czech);
    EXPECT_EQ(map.value("ces", Language::unspecified()), czech);
    EXPECT_EQ(czech.code3B(), QStringLiteral("cze"));
    EXPECT_EQ(czech.code3T(), QStringLiteral("ces"));
    EXPECT_EQ(czech.name(), QStringLiteral("Czech"));
    EXPECT_EQ(czech.description(), QStringLiteral("Language(code3b: cze, code3t: ces, name: Czech)"));
    EXPECT_EQ(map.value("unspec", Language::unspecified()), Language::unspecified());
    EXPECT_EQ(map.value("eng", Language::unspecified()), map.value("en", Language::unspecified()));
    // An unknown code finds nothing: callers take their default.
    EXPECT_FALSE(map.contains("xx"));
    EXPECT_EQ(map.value("xx", Language::unspecified()), Language::unspecified());
}

TEST(Language, DataFileRowsAreReadAsTheyStand)
{
    // Three of the six rows stay. The empty row, en without a three-letter code and xx, which
    // belongs to no language, are dropped, yet they still count for the ids: 0, 2 and 5. The
    // English name given for Welsh is not used.
    const auto languages = Language::languagesFromData(
        table({QJsonObject {{"alpha2", "de"}, {"alpha3-b", "ger"}, {"alpha3-t", "deu"}},
               QJsonObject {},
               QJsonObject {{"alpha2", "fr"}, {"alpha3-b", "fre"}},
               QJsonObject {{"alpha2", "en"}},
               QJsonObject {{"alpha2", "xx"}, {"alpha3-b", "xxx"}},
               QJsonObject {{"alpha2", "cy"}, {"alpha3-b", "wel"}, {"alpha3-t", "cym"}, {"English", "Welsh"}}}),
        QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(languages);
    // Sorted by the German names; ids are the rows' positions.
    ASSERT_EQ(languages->size(), 3);
    EXPECT_EQ((*languages)[0].name(), QStringLiteral("Deutsch"));
    EXPECT_EQ((*languages)[0].id(), 0);
    EXPECT_EQ((*languages)[1].name(), QStringLiteral("Französisch"));
    // Without an alpha3-t entry the alpha3-b code serves for both forms.
    EXPECT_EQ((*languages)[1].code3T(), QStringLiteral("fre"));
    EXPECT_EQ((*languages)[1].id(), 2);
    EXPECT_EQ((*languages)[2].name(), QStringLiteral("Walisisch"));
    EXPECT_EQ((*languages)[2].id(), 5);

    const auto map = Language::codeMap(*languages);
    ASSERT_TRUE(map);
    // French carries one three-letter code for both forms: two keys.
    EXPECT_EQ(std::count_if(map->cbegin(), map->cend(), [](const Language& language) { return language.id() == 2; }),
              2);

    // The "C" locale of a plain shell names the languages in English; it
    // once dropped every row, so that no language reached any output.
    const auto plain = Language::languagesFromData(
        table({QJsonObject {{"alpha2", "de"}, {"alpha3-b", "ger"}}, QJsonObject {{"alpha2", "fr"}, {"alpha3-b", "fre"}}}),
        QLocale::c());
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), 2);
    EXPECT_EQ((*plain)[0].name(), QStringLiteral("French"));
    EXPECT_EQ((*plain)[1].name(), QStringLiteral("German"));

    // An incomplete row is skipped, but an object in place of the array, or a code that is not
    // text, refuses the whole table.
    EXPECT_FALSE(Language::languagesFromData("{}", QLocale::c()));
    EXPECT_FALSE(Language::languagesFromData(table({QJsonObject {{"alpha2", 1}}}), QLocale::c()));
}

TEST(Language, ACodeOfTwoLanguagesIsRefused)
{
    // Both languages claim aaa, so one would hide the other in the map. The first language's own
    // repetition of aaa is no clash, as French shows above.
    const QList<Language> languages {Language("aa", "aaa", "aaa", "A", 0), Language("bb", "aaa", "bbb", "B", 1)};
    EXPECT_FALSE(Language::codeMap(languages));
}

TEST(Language, EqualityLooksAtIdsOnly)
{
    EXPECT_EQ(Language("de", "ger", "deu", "German", 7), Language("de", "ger", "deu", "Deutsch", 7));
    EXPECT_NE(Language("de", "ger", "deu", "German", 7), Language::unspecified());
    // The id -1 means unspecified whatever the other fields hold; row positions start at 0 and
    // cannot collide with it.
    EXPECT_EQ(Language("zz", "zzz", "zzz", "Other", -1), Language::unspecified());
}
