/*
 * Checks the identifiers, JSON form, ordering and equality of help book articles. Small helpers
 * turn JSON literals into objects, reduce a failed decoding to its error kind, and build articles
 * that differ only in chosen fields. Ordering looks at index and name alone, while equality also
 * covers the identifier, items and group name, so two articles can be unequal with neither sorting
 * first. The last test sends an article through writing and reading and expects an equal one back.
 */
#include "HVCore/HelpBook/HelpBookArticle.h"
#include "HVCore/HelpBook/HelpBookConfiguration.h"
#include "HVCore/HelpBook/HelpBookError.h"
#include "HVCore/HelpBook/HelpBookJSON.h"
#include "HVCore/HelpBook/HelpBookString.h"
#include "HVCore/tests/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Text that is not valid JSON gives an empty object and no error here, so a typo in a literal
// shows up later as a missing key.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// nullopt means that decoding succeeded. Only HelpBookError is caught; any other exception leaves
// the helper and fails the test.
std::optional<HelpBookError::Kind> itemFailure(const char* json)
{
    try {
        HelpBookArticle::Item::fromJson(parse(json));
        return std::nullopt;
    } catch (const HelpBookError& error) {
        return error.kind();
    }
}

// All articles get the same identifier unless one is given, and no items or group, so only index
// and name can decide the order.
HelpBookArticle article(qint64 index, const QString& name, const QString& identifier = QStringLiteral("x"))
{
    return HelpBookArticle(identifier, name, {}, index, std::nullopt);
}

} // namespace

TEST(HelpBookArticle, IdentifierIsTheFullLowerCaseNameWithSpacesAsUnderscores)
{
    // Only the plain space becomes an underscore, one for one: two spaces give two underscores,
    // while tabs, no-break spaces and punctuation stay. Lower-casing depends on context as well:
    // the capital sigma at the end of the Greek word becomes the final form U+03C2.
    const struct {
        QString name;
        QString identifier;
    } cases[] = {
        {QStringLiteral("Getting Started"), QStringLiteral("getting_started")},
        {QStringLiteral("Tab\tAnd  Two"), QStringLiteral("tab\tand__two")},
        {QStringLiteral("Crop & Trim!"), QStringLiteral("crop_&_trim!")},
        // Full mapping: one capital becomes two code points.
        {QStringLiteral(u"\u0130stanbul"), QStringLiteral(u"i\u0307stanbul")},
        {QStringLiteral(u"\u039F\u0394\u039F\u03A3"), QStringLiteral(u"\u03BF\u03B4\u03BF\u03C2")},
        {QStringLiteral(u"Non\u00A0Breaking"), QStringLiteral(u"non\u00A0breaking")},
    };
    for (const auto& entry : cases) {
        // This constructor takes no identifier and derives it from the name, while the name itself
        // is kept as given.
        EXPECT_EQ(HelpBookArticle(entry.name, {}, 0).identifier, entry.identifier) << entry.name.toStdString();
        EXPECT_EQ(HelpBookArticle(entry.name, {}, 0).name, entry.name);
    }
    const HelpBookArticle::Item item(HelpBookArticle::ItemType::paragraph, QStringLiteral("text"));
    EXPECT_FALSE(item.additionalPayload.has_value());
    EXPECT_EQ(item.indentationLevel, 0);
    EXPECT_FALSE(HelpBookArticle(QStringLiteral("A"), {}, 0).groupName.has_value());
}

TEST(HelpBookArticle, ItemKindsAreExactRawValues)
{
    ASSERT_EQ(HelpBookArticle::allItemTypes.size(), 7u);
    EXPECT_EQ(HelpBookArticle::allItemTypes.front(), HelpBookArticle::ItemType::header);
    EXPECT_EQ(HelpBookArticle::allItemTypes.back(), HelpBookArticle::ItemType::codeblock);
    // Each type has to survive the way to its raw value and back, so no two types can share a raw
    // value.
    for (const auto type : HelpBookArticle::allItemTypes)
        EXPECT_EQ(HelpBookArticle::itemType(HelpBookArticle::rawValue(type)), type);
    EXPECT_EQ(HelpBookArticle::itemType(QStringLiteral("sectionHeader")), HelpBookArticle::ItemType::sectionHeader);
    EXPECT_FALSE(HelpBookArticle::itemType(QStringLiteral("Link")).has_value());
    EXPECT_FALSE(HelpBookArticle::itemType(QStringLiteral("codeBlock")).has_value());
}

TEST(HelpBookArticle, ItemDecodingIsStrict)
{
    using Kind = HelpBookError::Kind;
    // A missing key, a wrong JSON type and an unusable value of the right type are three different
    // failures. For the indentation, "1", true and null are type mismatches, while 1.5 is a number
    // but not a whole one, so it counts as corrupt. The accepted range is exactly that of qint64:
    // 9223372036854775807 passes and one more fails.
    const struct {
        const char* json;
        std::optional<Kind> failure;
    } cases[] = {
        {R"({"type":"codeblock","value":"ls","indentationLevel":0})", std::nullopt},
        {R"({"type":"Link","value":"x","indentationLevel":0})", Kind::dataCorrupted},
        {R"({"type":"video","value":"x","indentationLevel":0})", Kind::dataCorrupted},
        {R"({"type":"paragraph","value":"x"})", Kind::keyNotFound},
        {R"({"value":"x","indentationLevel":0})", Kind::keyNotFound},
        {R"({"type":"paragraph","indentationLevel":0})", Kind::keyNotFound},
        {R"({"type":"paragraph","value":3,"indentationLevel":0})", Kind::typeMismatch},
        {R"({"type":"paragraph","value":"x","indentationLevel":"1"})", Kind::typeMismatch},
        {R"({"type":"paragraph","value":"x","indentationLevel":true})", Kind::typeMismatch},
        {R"({"type":"paragraph","value":"x","indentationLevel":null})", Kind::typeMismatch},
        {R"({"type":"paragraph","value":"x","indentationLevel":1.5})", Kind::dataCorrupted},
        {R"({"type":"paragraph","value":"x","indentationLevel":9223372036854775807})", std::nullopt},
        {R"({"type":"paragraph","value":"x","indentationLevel":-9223372036854775808})", std::nullopt},
        {R"({"type":"paragraph","value":"x","indentationLevel":9223372036854775808})", Kind::dataCorrupted},
        {R"({"type":"paragraph","value":"x","indentationLevel":1e30})", Kind::dataCorrupted},
        {R"({"type":"link","value":"x","additionalPayload":7,"indentationLevel":0})", Kind::typeMismatch},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(itemFailure(entry.json), entry.failure) << entry.json;

    // Success alone would not show a rounded value. A double cannot hold this number and would
    // round it up to 2 to the power 63, so the exact result shows that the integer was kept.
    const auto largest = HelpBookArticle::Item::fromJson(
        parse(R"({"type":"paragraph","value":"x","indentationLevel":9223372036854775807})"));
    EXPECT_EQ(largest.indentationLevel, std::numeric_limits<qint64>::max());
}

TEST(HelpBookArticle, NullPayloadsAndExtraKeysAreNotWrittenBack)
{
    const auto item = HelpBookArticle::Item::fromJson(
        parse(R"({"type":"link","value":"More","additionalPayload":null,"indentationLevel":2,"colour":"red"})"));
    EXPECT_FALSE(item.additionalPayload.has_value());
    EXPECT_EQ(item.indentationLevel, 2);
    const QJsonObject written = item.toJson();
    // The unknown "colour" key and the null payload are both gone after writing. QJsonObject lists
    // its keys in sorted order, so the expected list is alphabetical.
    EXPECT_EQ(written.keys(), (QStringList{QStringLiteral("indentationLevel"), QStringLiteral("type"),
                                           QStringLiteral("value")}));

    // An empty group name is a value and stays present, while null means that there is no group.
    const auto empty = HelpBookArticle::fromJson(
        parse(R"({"identifier":"a","name":"A","items":[],"index":0,"groupName":""})"));
    ASSERT_TRUE(empty.groupName.has_value());
    EXPECT_EQ(*empty.groupName, QString());
    const auto none = HelpBookArticle::fromJson(
        parse(R"({"identifier":"a","name":"A","items":[],"index":0,"groupName":null})"));
    EXPECT_FALSE(none.groupName.has_value());
    EXPECT_FALSE(none.toJson().contains(QStringLiteral("groupName")));

    // One bad item fails the whole article.
    EXPECT_THROW(HelpBookArticle::fromJson(parse(R"({"identifier":"a","name":"A","index":0,
        "items":[{"type":"paragraph","value":"ok","indentationLevel":0},{"type":"Link","value":"x","indentationLevel":0}]})")),
                 HelpBookError);
    EXPECT_THROW(HelpBookArticle::fromJson(parse(R"({"identifier":"a","name":"A","items":[],"index":"1"})")),
                 HelpBookError);
    EXPECT_THROW(HelpBookArticle::fromJson(parse(R"({"identifier":"a","name":"A","items":["x"],"index":1})")),
                 HelpBookError);
    // The list of group names is just as strict: one entry that is not a string, or a missing key,
    // fails the whole configuration.
    EXPECT_THROW(HelpBookConfiguration::fromJson(parse(R"({"groupNames":["a",1]})")), HelpBookError);
    EXPECT_THROW(HelpBookConfiguration::fromJson(parse(R"({"names":[]})")), HelpBookError);
}

TEST(HelpBookArticle, OrderIsIndexThenNameInCodePointOrder)
{
    // The index is compared as a number, so 2 comes before 10 whatever the names are. The smallest
    // qint64 is included because a comparison by subtraction would overflow on it. Names go by
    // code point, so "Beta" precedes "alpha". The umlaut counts as its composed form U+00C4, after
    // "Z"; taken apart it would begin with "A" and sort before it.
    const struct {
        HelpBookArticle left;
        HelpBookArticle right;
    } before[] = {
        {article(2, QStringLiteral("z")), article(10, QStringLiteral("a"))},
        {article(-1, QStringLiteral("z")), article(0, QStringLiteral("a"))},
        {article(std::numeric_limits<qint64>::min(), QStringLiteral("a")), article(0, QStringLiteral("a"))},
        {article(3, QStringLiteral("Alpha")), article(3, QStringLiteral("beta"))},
        {article(3, QStringLiteral("Beta")), article(3, QStringLiteral("alpha"))},
        {article(3, QStringLiteral("Zeta")), article(3, QStringLiteral(u"\u00C4rger"))},
        // U+FFFD sorts before a supplementary character, unlike in UTF-16 unit order.
        {article(3, QStringLiteral(u"\uFFFD")), article(3, QStringLiteral(u"\U0001F600"))},
    };
    // Each pair is tested through all the ordering operators and in both directions, so that they
    // cannot disagree with one another.
    for (const auto& entry : before) {
        EXPECT_TRUE(entry.left < entry.right) << entry.left.name.toStdString() << " < " << entry.right.name.toStdString();
        EXPECT_FALSE(entry.right < entry.left);
        EXPECT_TRUE(entry.left <= entry.right);
        EXPECT_TRUE(entry.right > entry.left);
        EXPECT_TRUE(entry.right >= entry.left);
        EXPECT_FALSE(entry.left >= entry.right);
    }

    // Only the identifier differs. Both <= and >= hold, yet the articles are not equal, so
    // "neither is less" must not be read as equality.
    const HelpBookArticle first = article(1, QStringLiteral("Same"), QStringLiteral("first"));
    const HelpBookArticle second = article(1, QStringLiteral("Same"), QStringLiteral("second"));
    EXPECT_FALSE(first < second);
    EXPECT_FALSE(second < first);
    EXPECT_TRUE(first <= second && first >= second);
    EXPECT_FALSE(first == second);
}

TEST(HelpBookArticle, CanonicallyEquivalentTextsAreEqualAndHashEqually)
{
    // The two spellings show the same text but differ in length: one has a single code point for
    // the accented letter, the other a plain e followed by a combining accent.
    const QString composed = QStringLiteral(u"Caf\u00E9");
    const QString decomposed = QStringLiteral(u"Cafe\u0301");
    EXPECT_EQ(HelpBookString::compare(composed, decomposed), 0);
    EXPECT_EQ(HelpBookString::hash(composed), HelpBookString::hash(decomposed));

    // The spelling is varied in the name, the item value and the group name at once, and through
    // the name in the derived identifier too.
    HelpBookArticle left(composed, {HelpBookArticle::Item(HelpBookArticle::ItemType::paragraph, composed)}, 1,
                         composed);
    HelpBookArticle right(decomposed, {HelpBookArticle::Item(HelpBookArticle::ItemType::paragraph, decomposed)}, 1,
                          decomposed);
    EXPECT_TRUE(left == right);
    // Equal articles must hash equally, or a QHash or QSet could hold both as separate keys.
    EXPECT_EQ(qHash(left), qHash(right));
    EXPECT_FALSE(left < right || right < left);

    // From here one field at a time differs, and the earlier change is undone first, so each
    // failed comparison has a single cause.
    right.items[0].indentationLevel = 1;
    EXPECT_FALSE(left == right);
    EXPECT_NE(qHash(left), qHash(right));
    right.items[0].indentationLevel = 0;
    // An empty payload is present and therefore differs from an absent one.
    right.items[0].additionalPayload = QString();
    EXPECT_FALSE(left == right);
    right.items[0].additionalPayload.reset();
    right.groupName.reset();
    EXPECT_FALSE(left == right);
}

TEST(HelpBookArticle, WrittenJSONIsCompactUTF8WithEscapedSlashes)
{
    HelpBookArticle::Item link(HelpBookArticle::ItemType::link, QStringLiteral(u"Caf\u00E9 \"quoted\""));
    link.additionalPayload = QStringLiteral("https://example.org/a/b");
    const HelpBookArticle written(QStringLiteral("Links / More"), {link}, 4, QStringLiteral("Basics"));
    const QByteArray data = HelpBookJSON::dataFromObject(written.toJson());

    EXPECT_FALSE(data.contains('\n'));
    EXPECT_FALSE(data.contains(": "));
    // Each slash is written with a backslash before it, as JSON permits.
    EXPECT_TRUE(data.contains(R"("https:\/\/example.org\/a\/b")")) << data.toStdString();
    // The identifier comes from the name "Links / More": lower case, with an underscore for each
    // space, and its slash is then escaped like the others.
    EXPECT_TRUE(data.contains(R"("identifier":"links_\/_more")")) << data.toStdString();
    EXPECT_TRUE(data.contains(QByteArray("Caf\xC3\xA9 \\\"quoted\\\"")));
    // Equal counts mean that no slash was left without its backslash.
    EXPECT_EQ(data.count('/'), data.count("\\/"));

    // Reading removes the escapes again, so the payload has plain slashes and the article equals
    // the one written.
    const HelpBookArticle read = HelpBookArticle::fromJson(HelpBookJSON::objectFromData(data));
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.items[0].additionalPayload, link.additionalPayload);
}
