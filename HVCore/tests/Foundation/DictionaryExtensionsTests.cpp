/*
 * Checks the free functions in HV::Dictionary on Qt maps and hashes whose values are loosely
 * typed. Each test builds a small dictionary, reads it by key or by bracketed key path, and
 * compares the outcome with a table or a literal. Two kinds of getter are told apart: the plain
 * number and boolean getters fall back to 0 or false, while the lookups for values, strings,
 * dictionaries and arrays return an empty optional when nothing fits. LogCapture is used where the
 * log output is part of the expected behaviour.
 */
#include "HVCore/Foundation/DictionaryExtensions.h"

#include "LogCapture.h"
#include "QtPrinters.h"

#include <QByteArray>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

enum class PresetKey { name, quality };

// No test calls this directly. The generic value and setValue find it by argument-dependent
// lookup, so it has to stay in the same namespace as PresetKey.
QString rawValue(PresetKey key)
{
    switch (key) {
    case PresetKey::name:
        return QStringLiteral("ZQName");
    case PresetKey::quality:
        return QStringLiteral("ZQQuality");
    }
    // Reached only for a value outside the enumerators; without it the function could run off its
    // end with no result.
    return {};
}

} // namespace

TEST(DictionaryExtensions, TypedGettersConvertLenientlyAndNeverFail)
{
    // Holds one entry for each kind of source value: text with and without a leading number,
    // booleans, fractions, containers, numbers outside the qint64 range, a stored null and raw
    // bytes.
    const QVariantMap dictionary {
        {"signedText", "-12abc"}, {"text", "42"},     {"prefixed", "12abc"},        {"true", true},
        {"false", false},         {"fraction", 7.9},   {"negativeFraction", -7.9},  {"two", 2},
        {"trueText", "true"},     {"half", "3.5"},     {"list", QVariantList {1}},  {"zero", 0},
        {"nan", std::nan("")},    {"huge", 1e300},     {"unsigned", QVariant(qulonglong(18446744073709551615ULL))},
        {"null", QVariant::fromValue(nullptr)},        {"bytes", QByteArray("12")},
    };
    struct IntegerCase
    {
        // Also printed when a case fails, which tells the rows of the table apart.
        const char* key;
        qint64 expected;
    };
    // Fractions are cut towards zero, so -7.9 gives -7 and not -8. Numbers above the range stop at
    // the qint64 maximum, as 1e300 and 18446744073709551615 do, and NaN gives 0. Text is read up
    // to the first character that does not belong to the number, so "12abc" gives 12, but "-12abc"
    // gives 0. Bytes are not treated as text: QByteArray("12") gives 0 where the text "42" gives
    // 42.
    const IntegerCase integers[] = {
        {"signedText", 0}, {"text", 42},  {"prefixed", 12}, {"true", 1},   {"false", 0},
        {"fraction", 7},   {"negativeFraction", -7},          {"missing", 0}, {"list", 0},
        {"nan", 0},        {"huge", std::numeric_limits<qint64>::max()},
        {"unsigned", std::numeric_limits<qint64>::max()},  {"null", 0},    {"bytes", 0},
    };
    for (const IntegerCase& test : integers)
        EXPECT_EQ(HV::Dictionary::integerForKey(dictionary, QString::fromUtf8(test.key)), test.expected) << test.key;

    // Text is not parsed for a truth value, so the word "true" yields false; the number 2 and a
    // real boolean yield true.
    EXPECT_FALSE(HV::Dictionary::booleanForKey(dictionary, "trueText"));
    EXPECT_TRUE(HV::Dictionary::booleanForKey(dictionary, "two"));
    EXPECT_TRUE(HV::Dictionary::booleanForKey(dictionary, "true"));
    EXPECT_FALSE(HV::Dictionary::booleanForKey(dictionary, "zero"));
    EXPECT_FALSE(HV::Dictionary::booleanForKey(dictionary, "missing"));

    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "half"), 3.5);
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "list"), 0.0);
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "two"), 2.0);
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "true"), 1.0);
    // The double getter reads a leading number in the same way as the integer getter does.
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "prefixed"), 12.0);

    // Any dictionary: other key and value types.
    const QHash<int, QVariant> byNumber {{1, "7"}};
    EXPECT_EQ(HV::Dictionary::integerForKey(byNumber, 1), 7);
    const QMap<QString, double> doubles {{"x", 2.5}};
    EXPECT_EQ(HV::Dictionary::doubleForKey(doubles, "x"), 2.5);
}

TEST(DictionaryExtensions, LenientTextReadingDoesNotDependOnTheLocale)
{
    // The decimal point is always ".", whatever the process locale says.
    const QVariantMap dictionary {{"comma", "3,5"}, {"point", "3.5"}, {"exponent", "1e3"}, {"blank", " 3.5"},
                                  {"trailing", "3.5 "}, {"points", "1.2.3"}, {"infinity", "inf"},
                                  {"combining", QStringLiteral("5\u0301")}, {"empty", ""}};
    // Reading stops at the comma, so "3,5" gives 3 and the rest is dropped.
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "comma"), 3.0);
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "point"), 3.5);
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "exponent"), 1000.0);
    // The same text "1e3" is 1000 as a double but 1 as an integer, because the integer reading
    // ends at the "e".
    EXPECT_EQ(HV::Dictionary::integerForKey(dictionary, "exponent"), 1);
    // A leading blank stops the reading before any digit and gives 0, while the trailing blank in
    // the next case is merely left over.
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "blank"), 0.0);
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "trailing"), 3.5);
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "points"), 1.2);
    EXPECT_TRUE(std::isinf(HV::Dictionary::doubleForKey(dictionary, "infinity")));
    // The 5 is followed by a combining accent and the two form one visible character, so the digit
    // does not count, unlike the digits in "12abc".
    EXPECT_EQ(HV::Dictionary::integerForKey(dictionary, "combining"), 0);
    EXPECT_EQ(HV::Dictionary::doubleForKey(dictionary, "empty"), 0.0);
}

TEST(DictionaryExtensions, KeyPathsWalkDictionariesAndArrays)
{
    const QVariantMap inner {{"b", 1}};
    // The entries "a" and "a.b" exist side by side so that a path split at the dot would be
    // noticed: it would find 1 in place of "dotted".
    const QVariantMap dictionary {
        {"a", inner},
        {"a.b", "dotted"},
        {"list", QVariantList {10, 20}},
        {"empty", QVariantList {}},
        {"threads", QVariantList {QVariantMap {{"name", "main"}}}},
        {"names", QStringList {"x", "y"}},
        {"null", QVariant::fromValue(nullptr)},
        {"text", "value"},
    };
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "[a][b]"), QVariant(1));
    // A path without brackets is taken as a single key.
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "a"), QVariant(inner));
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "[a.b]"), QVariant("dotted"));
    // Surplus brackets around a path change nothing.
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "[[[a][b]]]"), QVariant(1));
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "[threads][0][name]"), QVariant("main"));
    // On an array, -1 selects the last element.
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "[names][-1]"), QVariant("y"));
    // Alternatives in parentheses are tried from left to right. Here -2 is not accepted as an
    // index, although the array has two elements, so 0 is used and gives 10.
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "[list][(-2|0)]"), QVariant(10));
    // Index 5 is outside the two elements, so the next alternative, -1, picks the last one, 20.
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "[list][(5|-1)]"), QVariant(20));
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(dictionary, "[list][+1]"), QVariant(20));
    // An empty array has no last element, so even -1 finds nothing.
    EXPECT_FALSE(HV::Dictionary::valueForKeyPath(dictionary, "[empty][(-1)]"));
    // Walking on from a plain text, or from a key that is absent, ends the path with an empty
    // result.
    EXPECT_FALSE(HV::Dictionary::valueForKeyPath(dictionary, "[text][x]"));
    EXPECT_FALSE(HV::Dictionary::valueForKeyPath(dictionary, "[missing][x]"));
    EXPECT_FALSE(HV::Dictionary::valueForKeyPath(dictionary, ""));
    // A stored null is a present value.
    const auto null = HV::Dictionary::valueForKeyPath(dictionary, "[null]");
    // Has to be an assertion that ends the test, since the next line dereferences the optional.
    ASSERT_TRUE(null);
    EXPECT_EQ(null->typeId(), QMetaType::Nullptr);

    // For dictionaries the alternatives are keys: the first one that is present wins, so the order
    // in the path matters when both exist.
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(QVariantMap {{"second", 2}}, "[(first|second)]"), QVariant(2));
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(QVariantMap {{"first", 1}, {"second", 2}}, "[(first|second)]"),
              QVariant(1));
    EXPECT_FALSE(HV::Dictionary::valueForKeyPath(QVariantMap(), "[(first|second)]"));
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(QVariantMap {{"", 5}}, "[()]"), QVariant(5));
    // Hashes are walked like maps, at the top level and when nested.
    EXPECT_EQ(HV::Dictionary::valueForKeyPath(QVariantHash {{"a", QVariantHash {{"b", 3}}}}, "[a][b]"), QVariant(3));
}

TEST(DictionaryExtensions, KeyPathFailuresOnArraysAreLogged)
{
    const QVariantMap dictionary {{"list", QVariantList {10, 20}}, {"three", QVariantList {1, 2, 3}}};
    struct Case
    {
        const char* keyPath;
        const char* message;
    };
    // There are two kinds of message. When every index is an integer but none applies, the indexes
    // are shown as numbers. When one of them is not an integer, the whole group is refused and
    // shown as quoted text: "(0|1.5)" fails although 0 alone would find 10. The long row of nines
    // exceeds 64 bits and is therefore reported as text too.
    const Case cases[] = {
        {"[list][3]", "None of the indexes [3] can be applied on array of 2 elements."},
        {"[three][(5|7)]", "None of the indexes [5, 7] can be applied on array of 3 elements."},
        {"[three][(-2)]", "None of the indexes [-2] can be applied on array of 3 elements."},
        {"[list][x]", "Dictionary.objectForKeyPath(): Indexes [\"x\"] cannot be applied on an array!"},
        {"[list][name]", "Dictionary.objectForKeyPath(): Indexes [\"name\"] cannot be applied on an array!"},
        {"[list][(0|1.5)]", "Dictionary.objectForKeyPath(): Indexes [\"0\", \"1.5\"] cannot be applied on an array!"},
        {"[list][99999999999999999999]",
         "Dictionary.objectForKeyPath(): Indexes [\"99999999999999999999\"] cannot be applied on an array!"},
    };
    for (const Case& test : cases) {
        // Created anew for each case, so that the line count below covers that lookup alone.
        LogCapture capture;
        EXPECT_FALSE(HV::Dictionary::valueForKeyPath(dictionary, QString::fromUtf8(test.keyPath))) << test.keyPath;
        const QString logged = capture.text();
        EXPECT_TRUE(logged.contains(QString::fromUtf8(test.message))) << test.keyPath << ": " << logged.toStdString();
        // One failed lookup writes exactly one line, however many alternatives it tried.
        EXPECT_EQ(logged.count(QLatin1Char('\n')), 1) << test.keyPath;
    }
    // A lookup that succeeds must write nothing.
    LogCapture quiet;
    EXPECT_TRUE(HV::Dictionary::valueForKeyPath(dictionary, "[list][(-1)]"));
    EXPECT_TRUE(quiet.text().isEmpty());
}

TEST(DictionaryExtensions, TypedKeyPathGettersAndFirstPresentLookups)
{
    const QVariantMap dictionary {
        {"number", 5},
        {"text", "x"},
        {"info", QVariantMap {{"version", "1.2"}, {"count", "3"}, {"flag", true}}},
        {"dicts", QVariantList {QVariantMap {{"a", 1}}, QVariantMap {}}},
        {"mixed", QVariantList {QVariantMap {}, 3}},
        {"none", QVariantList {}},
    };
    // The string getter does not turn the number 5 into text, whereas the number getters below do
    // convert the texts "3" and "1.2".
    EXPECT_FALSE(HV::Dictionary::stringForKeyPath(dictionary, "[number]"));
    EXPECT_EQ(HV::Dictionary::stringForKeyPath(dictionary, "[info][version]"), QStringLiteral("1.2"));
    EXPECT_EQ(HV::Dictionary::integerForKeyPath(dictionary, "[info][count]"), 3);
    EXPECT_EQ(HV::Dictionary::doubleForKeyPath(dictionary, "[info][version]"), 1.2);
    EXPECT_TRUE(HV::Dictionary::booleanForKeyPath(dictionary, "[info][flag]"));
    EXPECT_FALSE(HV::Dictionary::booleanForKeyPath(dictionary, "[info][missing]"));
    EXPECT_TRUE(HV::Dictionary::dictionaryForKeyPath(dictionary, "[info]"));
    EXPECT_FALSE(HV::Dictionary::dictionaryForKeyPath(dictionary, "[text]"));
    // An array qualifies only if each of its elements is a dictionary; the 3 in "mixed" rejects
    // the whole array. An empty array qualifies and comes back present with size 0, which differs
    // from an absent result.
    EXPECT_EQ(HV::Dictionary::arrayOfDictionariesForKeyPath(dictionary, "[dicts]")->size(), 2);
    EXPECT_FALSE(HV::Dictionary::arrayOfDictionariesForKeyPath(dictionary, "[mixed]"));
    EXPECT_EQ(HV::Dictionary::arrayOfDictionariesForKeyPath(dictionary, "[none]")->size(), 0);

    // An entry of the wrong type is passed over like a missing one: "number" holds 5, so the
    // search goes on to "text".
    EXPECT_EQ(HV::Dictionary::firstNonNilStringForKeys(dictionary, {"number", "text"}), QStringLiteral("x"));
    EXPECT_FALSE(HV::Dictionary::firstNonNilStringForKeys(dictionary, {"number", "missing"}));
    EXPECT_EQ(HV::Dictionary::firstNonNilStringForKeyPaths(dictionary, {"[info][count]", "[text]"}),
              QStringLiteral("3"));
    EXPECT_EQ(HV::Dictionary::firstNonNilValueForKeyPaths(dictionary, {"[missing]", "[number]"}), QVariant(5));
    // The template argument sets which type is accepted. "[text]" exists but holds no int, so the
    // second path supplies 5.
    EXPECT_EQ(HV::Dictionary::firstNonNilValueForKeyPaths<int>(dictionary, {"[text]", "[number]"}), 5);
    EXPECT_EQ(HV::Dictionary::firstNonNilValueForKeys<QString>(dictionary, QStringList {"number", "text"}),
              QStringLiteral("x"));

    // Later key paths are not walked once one is accepted: no log line from
    // the failing path after it.
    LogCapture capture;
    EXPECT_EQ(HV::Dictionary::firstNonNilStringForKeyPaths(dictionary, {"[text]", "[dicts][x]"}), QStringLiteral("x"));
    EXPECT_TRUE(capture.text().isEmpty());
}

TEST(DictionaryExtensions, QueryStrings)
{
    struct Case
    {
        QVariantMap dictionary;
        QString expected;
    };
    // Keys and values are percent-encoded as UTF-8, so "é" becomes %C3%A9. A space, "&", "+", "/"
    // and ":" are encoded, while "=" and "?" stay as they are. A list repeats its key with "[]"
    // for each element, and an empty list adds nothing. The last case holds half of a surrogate
    // pair, which has no UTF-8 form; that value is expected back unencoded.
    const Case cases[] = {
        {{{"q", "a b&c"}}, "q=a%20b%26c"},
        {{{"tags", QStringList {"x", "y"}}}, "tags[]=x&tags[]=y"},
        {{{"tags", QVariantList {"x", 2}}}, "tags[]=x&tags[]=2"},
        {{{"tags", QVariantList {}}}, ""},
        {{{"e", "x=y?"}}, "e=x=y?"},
        {{{"p", "a+b/c:d"}}, "p=a%2Bb%2Fc%3Ad"},
        {{{"é", "é"}}, "%C3%A9=%C3%A9"},
        {{{"kept", "-._~!$'()*,;@"}}, "kept=-._~!$'()*,;@"},
        {{{"a", 1}, {"b", true}, {"c", 2.5}}, "a=1&b=true&c=2.5"},
        {{}, ""},
        {{{"bad", QStringLiteral("x\xd800")}}, QStringLiteral("bad=x\xd800")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(HV::Dictionary::urlQueryString(test.dictionary), test.expected) << test.expected.toStdString();

    const QString nested = HV::Dictionary::urlQueryString(QVariantMap {{"n", QVariantMap {{"x", 1}}}});
    // Only the start is compared; the text that follows the marker for an unsupported value is
    // left open.
    EXPECT_TRUE(nested.startsWith(QStringLiteral("n=INVALID%20VALUE-"))) << nested.toStdString();
    const QString withKey = HV::Dictionary::urlQueryString(QMap<int, QVariant> {{3, "v"}});
    // A key that is not text gets a marker in front of it, and the marker is encoded like other
    // text, hence the %20.
    EXPECT_EQ(withKey, QStringLiteral("INVALID%20KEY-3=v"));
}

TEST(DictionaryExtensions, MergingAndRawValueKeys)
{
    const QVariantMap left {{"a", 1}, {"b", 2}};
    const QVariantMap right {{"b", 3}};
    // For a key on both sides the right one wins, so "b" goes from 2 to 3. merging returns a new
    // dictionary, while merge below changes its first argument.
    EXPECT_EQ(HV::Dictionary::merging(left, right), (QVariantMap {{"a", 1}, {"b", 3}}));
    QVariantMap changed = left;
    HV::Dictionary::merge(changed, right);
    EXPECT_EQ(changed, (QVariantMap {{"a", 1}, {"b", 3}}));

    QVariantMap preset;
    HV::Dictionary::setValue(preset, PresetKey::name, QVariant("Movie"));
    EXPECT_EQ(preset.value("ZQName"), QVariant("Movie"));
    EXPECT_EQ(HV::Dictionary::value(preset, PresetKey::name), QVariant("Movie"));
    EXPECT_FALSE(HV::Dictionary::value(preset, PresetKey::quality));
    // Setting an empty optional removes the entry; it does not store a null under the key.
    HV::Dictionary::setValue(preset, PresetKey::name, std::nullopt);
    EXPECT_TRUE(preset.isEmpty());
}
