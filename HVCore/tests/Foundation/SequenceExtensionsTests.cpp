/*
 * Runs the sequence, collection and array helpers on small literal inputs and compares the results
 * with hand-worked answers. Inputs carry ties, repeats and empty lists, because those are where
 * one rule differs from another: which of two equals wins, what an empty input yields, what
 * happens to an index out of range. Where laziness or early exit matters, a closure counts its
 * calls through a captured local, so the test sees how far the helper went as well as what it
 * returned. The small types below supply keys and a class hierarchy to search by. Each test builds
 * its own data, so the tests can run in any order.
 */
#include "HVCore/Foundation/ArrayExtensions.h"
#include "HVCore/Foundation/SequenceExtensions.h"

#include "QtPrinters.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// An element with two keys, one text and one number. It has no equality operator, so tests compare
// its fields instead of whole items. The default rank lets a text-only entry such as {"beta"} be
// written without a number.
struct Item
{
    QString identifier;
    int rank = 0;
};

// The virtual destructor makes the hierarchy polymorphic, so an object's real class can be found
// at run time through a Shape pointer.
class Shape
{
public:
    virtual ~Shape() = default;
    QString name;
};

class Circle final : public Shape
{
};

class Square final : public Shape
{
};

// Reduces items to their ranks in list order, giving a list that can be compared with ==, which a
// list of Item cannot.
QList<int> keysOf(const QList<Item>& items)
{
    QList<int> ranks;
    for (const Item& item : items)
        ranks.append(item.rank);
    return ranks;
}

} // namespace

TEST(SequenceExtensions, FirstWithKeyFindsTheFirstEqualAndNeverAnAbsentValue)
{
    // Two items share the key "b"; their ranks 2 and 3 tell them apart, so reading rank 2 proves
    // that the earlier one was returned.
    const QList<Item> items {{"a", 1}, {"b", 2}, {"b", 3}};
    const auto found = HV::Sequence::first(items, &Item::identifier, QStringLiteral("b"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->rank, 2);
    EXPECT_FALSE(HV::Sequence::first(items, &Item::identifier, QStringLiteral("z")));
    // The key searched for may itself be absent, and an absent key matches no element.
    EXPECT_FALSE(HV::Sequence::first(items, &Item::identifier, std::optional<QString>()));
    EXPECT_TRUE(HV::Sequence::containsElement(items, &Item::rank, 3));
    EXPECT_FALSE(HV::Sequence::first(QList<Item>(), &Item::rank, 1));
}

TEST(SequenceExtensions, TypeLookupsAndCasts)
{
    // The shared pointers stay in named variables so that results can be checked by identity, and
    // so that the raw pointers used further down remain valid.
    auto circle = std::make_shared<Circle>();
    auto square = std::make_shared<Square>();
    auto secondCircle = std::make_shared<Circle>();
    const std::vector<std::shared_ptr<Shape>> shapes {square, circle, secondCircle};
    // The square stands first, so the lookup has to pass over an element of another class before
    // it reaches the circle.
    EXPECT_EQ(HV::Sequence::firstOfType<Circle>(shapes), circle);
    EXPECT_EQ(HV::Sequence::compactCast<Circle>(shapes).size(), 2);

    // The same lookup on plain pointers. The vector owns nothing; the shared pointers above keep
    // the objects alive.
    std::vector<Shape*> raw {square.get(), circle.get()};
    EXPECT_EQ(HV::Sequence::firstOfType<Circle>(raw), circle.get());
    // Without a match, a list of raw pointers yields a null pointer.
    EXPECT_EQ(HV::Sequence::firstOfType<Circle>(std::vector<Shape*> {square.get()}), nullptr);

    int visited = 0;
    // The closure receives the pointer already cast to Circle, and the square is skipped without a
    // call: three elements, two visits.
    HV::Sequence::forEachAs<Circle>(shapes, [&](const std::shared_ptr<Circle>&) { ++visited; });
    EXPECT_EQ(visited, 2);

    // Writes one value into the given member of each object pointed to; the change is then visible
    // through the original shared pointers.
    HV::Sequence::forEachSet(raw, &Shape::name, QStringLiteral("shape"));
    EXPECT_EQ(square->name, QStringLiteral("shape"));
    EXPECT_EQ(circle->name, QStringLiteral("shape"));
}

TEST(SequenceExtensions, FirstNonNilValueStopsAtTheFirstHit)
{
    int calls = 0;
    // 1 maps to no value and 2 maps to 20, which ends the search after two calls. 3 and 4 would
    // also have given values, so a count of 2 shows that they were not tried.
    const auto result = HV::Sequence::firstNonNilValue(QList<int> {1, 2, 3, 4}, [&](int value) {
        ++calls;
        return value >= 2 ? std::optional<int>(value * 10) : std::nullopt;
    });
    EXPECT_EQ(result, 20);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(HV::Sequence::firstNonNilValue(QList<int>(), [](int v) { return std::optional<int>(v); }));
}

TEST(SequenceExtensions, SumsCountsAndFilters)
{
    // An empty sum is zero.
    EXPECT_EQ(HV::Sequence::sum(QList<int>()), 0);
    EXPECT_EQ(HV::Sequence::sum(QList<double> {0.5, 1.5}), 2.0);
    EXPECT_EQ(HV::Sequence::sum(QList<Item> {{"a", 2}, {"b", 5}}, &Item::rank), 7);
    // The predicate accepts everything, so the zero can only come from there being no elements.
    EXPECT_EQ(HV::Sequence::count(QList<int>(), [](int) { return true; }), 0);
    EXPECT_EQ(HV::Sequence::count(QList<int> {1, 2, 3, 4}, [](int v) { return v % 2 == 0; }), 2);
    // The predicate names what goes, not what stays: 2 and 4 match and are dropped, leaving 1 and
    // 3.
    EXPECT_EQ(HV::Sequence::removing(QList<int> {1, 2, 3, 4}, [](int v) { return v % 2 == 0; }),
              (QList<int> {1, 3}));
    EXPECT_EQ(HV::Sequence::compacted(QList<std::optional<int>> {1, std::nullopt, 3}), (QList<int> {1, 3}));
}

TEST(SequenceExtensions, ClosureErrorsStopTheOperationAndReachTheCaller)
{
    int calls = 0;
    // Counts before it may throw, so the failing call is included in the total.
    auto failing = [&](int value) {
        ++calls;
        if (value == 2)
            throw std::runtime_error("bad element");
        return value;
    };
    // 1 is added, 2 throws, and 3 is never handed to the closure, hence two calls. The exception
    // arrives with its own type.
    EXPECT_THROW(HV::Sequence::sum(QList<int> {1, 2, 3}, failing), std::runtime_error);
    EXPECT_EQ(calls, 2);
}

TEST(SequenceExtensions, ContainsAll)
{
    // The first list holds the wanted elements and the second is the one searched. Swapping the
    // arguments would change the answer: 3 is not in {1, 2}.
    EXPECT_TRUE(HV::Sequence::containsAll(QList<int> {1, 2}, QList<int> {1, 2, 3}));
    EXPECT_FALSE(HV::Sequence::containsAll(QList<int> {1, 4}, QList<int> {1, 2, 3}));
    // With nothing wanted, the answer is true.
    EXPECT_TRUE(HV::Sequence::containsAll(QList<int>(), QList<int> {1}));
}

TEST(SequenceExtensions, ExtremesKeepTheFirstOfEqualKeysAndCallTheKeyOncePerElement)
{
    // "b" and "c" tie at rank 3, so the identifier reveals which of them was kept.
    const QList<Item> maxima {{"a", 1}, {"b", 3}, {"c", 3}};
    int calls = 0;
    const auto maximum = HV::Sequence::findMaxElement(maxima, [&](const Item& item) {
        ++calls;
        return item.rank;
    });
    ASSERT_TRUE(maximum);
    EXPECT_EQ(maximum->identifier, QStringLiteral("b"));
    // One key call for each of the three elements: a key is kept for later comparisons, not
    // computed again, which matters when the key is costly or has side effects.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(HV::Sequence::findMaxValue(maxima, &Item::rank), 3);

    const QList<Item> minima {{"a", 2}, {"b", 1}, {"c", 1}};
    EXPECT_EQ(HV::Sequence::findMin(minima, &Item::rank)->identifier, QStringLiteral("b"));
    EXPECT_EQ(HV::Sequence::findMinValue(minima, &Item::rank), 1);

    // An empty list has no extreme, so each form returns an absent value and callers must test
    // before they dereference.
    EXPECT_FALSE(HV::Sequence::findMaxElement(QList<Item>(), &Item::rank));
    EXPECT_FALSE(HV::Sequence::findMin(QList<Item>(), &Item::rank));
    EXPECT_FALSE(HV::Sequence::findMaxValue(QList<Item>(), &Item::rank));
}

TEST(SequenceExtensions, DistinctKeepsFirstOccurrencesInEveryForm)
{
    // The order of first appearance in 3, 1, 3, 2, 1; neither sorted nor in hash order.
    const QList<int> expected {3, 1, 2};
    // Hashable through qHash, through std::hash only, and equatable only.
    EXPECT_EQ(HV::Sequence::distinct(QList<int> {3, 1, 3, 2, 1}), expected);
    EXPECT_EQ(HV::Collection::distinct(std::vector<int> {3, 1, 3, 2, 1}), expected);
    // Has equality but no hash, so repeats can be found only by comparing elements.
    struct Plain
    {
        int value;
        bool operator==(const Plain&) const = default;
    };
    const auto plain = HV::Sequence::distinct(QList<Plain> {{3}, {1}, {3}, {2}, {1}});
    // Ends the test on a wrong size, so that the index reads below stay in range.
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(plain[0].value, 3);
    EXPECT_EQ(plain[2].value, 2);
    EXPECT_EQ(HV::Collection::distinct(QList<int> {3, 1, 3, 2, 1}, [](int a, int b) { return a == b; }), expected);
    // Repeats judged by the predicate: same parity.
    EXPECT_EQ(HV::Collection::distinct(QList<int> {1, 3, 2, 4, 5}, [](int a, int b) { return a % 2 == b % 2; }),
              (QList<int> {1, 2}));
    EXPECT_EQ(HV::Sequence::distinct(QStringList {"b", "a", "b"}), (QList<QString> {"b", "a"}));
}

TEST(SequenceExtensions, CommonElementsRepeatForEveryEqualElement)
{
    // Every equal pair counts: two 2s on the left times two on the right gives four, while 1 has
    // no partner. This is not a set intersection.
    EXPECT_EQ(HV::Sequence::commonElements(QList<int> {1, 2, 2}, QList<int> {2, 2}), (QList<int> {2, 2, 2, 2}));
    EXPECT_TRUE(HV::Sequence::commonElements(QList<int> {1, 2}, QList<int>()).isEmpty());
}

TEST(SequenceExtensions, SortedByKeyIsStable)
{
    // "c" and "b" share rank 2 and "c" comes first in the input, so a stable sort must leave it at
    // index 2, ahead of "b".
    const QList<Item> items {{"c", 2}, {"a", 1}, {"b", 2}, {"d", 0}};
    const auto sorted = HV::Collection::sorted(items, &Item::rank);
    EXPECT_EQ(keysOf(sorted), (QList<int> {0, 1, 2, 2}));
    EXPECT_EQ(sorted[2].identifier, QStringLiteral("c"));
    // The sort returns a new list; the source keeps its order.
    EXPECT_EQ(keysOf(items), (QList<int> {2, 1, 2, 0}));
}

TEST(SequenceExtensions, SortedByTextFollowsTheCompareOptions)
{
    using HV::String::CompareOption;
    // One list serves all the option sets, with mixed case, a number that differs in digit count,
    // and an accented initial, so each option can show its effect on the order.
    const QList<Item> items {{"beta"}, {"Alpha"}, {"alpha 10"}, {"alpha 9"}, {"Émile"}, {"echo"}};
    auto names = [](const QList<Item>& list) {
        QStringList result;
        for (const Item& item : list)
            result.append(item.identifier);
        return result;
    };
    // Code-unit order of the decomposed texts: upper case (É is E and a mark)
    // before lower case.
    EXPECT_EQ(names(HV::Collection::sorted(items, &Item::identifier, {})),
              (QStringList {"Alpha", "Émile", "alpha 10", "alpha 9", "beta", "echo"}));
    // "É" now compares as "e" followed by its mark, and the mark sorts after the "c" of "echo", so
    // "Émile" comes last. "alpha 10" still precedes "alpha 9" because "1" is below "9".
    EXPECT_EQ(names(HV::Collection::sorted(items, &Item::identifier, CompareOption::caseInsensitive)),
              (QStringList {"Alpha", "alpha 10", "alpha 9", "beta", "echo", "Émile"}));
    // Digit runs compare as numbers, so 9 now comes before 10.
    EXPECT_EQ(names(HV::Collection::sorted(items, &Item::identifier,
                                           CompareOption::caseInsensitive | CompareOption::numeric)),
              (QStringList {"Alpha", "alpha 9", "alpha 10", "beta", "echo", "Émile"}));
    // With the mark ignored, "emile" still follows "echo", as "m" is above "c". Without the
    // numeric option 10 is again ahead of 9.
    EXPECT_EQ(names(HV::Collection::sorted(items, &Item::identifier,
                                           CompareOption::caseInsensitive | CompareOption::diacriticInsensitive)),
              (QStringList {"Alpha", "alpha 10", "alpha 9", "beta", "echo", "Émile"}));
    // A locale collates accented letters with their base letters.
    EXPECT_EQ(names(HV::Collection::sorted(items, &Item::identifier,
                                           CompareOption::caseInsensitive | CompareOption::numeric,
                                           QLocale(QLocale::English, QLocale::UnitedStates))),
              (QStringList {"Alpha", "alpha 9", "alpha 10", "beta", "echo", "Émile"}));
    // A letter with a combining mark equals its precomposed form, unless the literal option asks
    // for the code units as they stand.
    EXPECT_EQ(HV::String::compare("e\u0301", "\u00e9", {}), 0);
    EXPECT_NE(HV::String::compare("e\u0301", "\u00e9", CompareOption::literal), 0);
    // Leading zeros carry no weight: 007 and 7 are the same number.
    EXPECT_EQ(HV::String::compare("file007", "file7", CompareOption::numeric), 0);
    EXPECT_LT(HV::String::compare("file7", "file10", CompareOption::numeric), 0);
    // Full-width letters match their ordinary forms.
    EXPECT_EQ(HV::String::compare("ＡＢ", "AB", CompareOption::widthInsensitive), 0);
}

TEST(ArrayExtensions, InterlacedTakesOneFromEachInTurn)
{
    // The rounds give 1, 10, then 2, 20, then 3 alone: a list that has run out is passed over and
    // the others go on.
    EXPECT_EQ(HV::Array::interlaced(QList<QList<int>> {{1, 2, 3}, {10, 20}, {}}), (QList<int> {1, 10, 2, 20, 3}));
    EXPECT_EQ(HV::Array::interlaced(QList<QList<int>> {{4, 5}}), (QList<int> {4, 5}));
    EXPECT_TRUE(HV::Array::interlaced(QList<QList<int>>()).isEmpty());
}

TEST(ArrayExtensions, MoveWithinTheArray)
{
    struct Case
    {
        // Counted in the array before the move, while the target is the index the element has
        // afterwards: moving 0 to 2 turns a b c d into b c a d.
        qsizetype from;
        qsizetype to;
        QStringList expected;
    };
    // A target past either end is held to that end, so 10 acts like 3 and -5 like 0. A source
    // outside the array changes nothing.
    const Case cases[] = {
        {0, 2, {"b", "c", "a", "d"}},  {0, 3, {"b", "c", "d", "a"}}, {0, 10, {"b", "c", "d", "a"}},
        {3, 0, {"d", "a", "b", "c"}},  {1, 1, {"a", "b", "c", "d"}}, {2, 1, {"a", "c", "b", "d"}},
        // Outside the contract: nothing is lost.
        {7, 0, {"a", "b", "c", "d"}},  {-1, 0, {"a", "b", "c", "d"}}, {2, -5, {"c", "a", "b", "d"}},
    };
    for (const Case& test : cases) {
        // Built anew for each case, since the move works in place.
        QStringList array {"a", "b", "c", "d"};
        HV::Array::move(array, test.from, test.to);
        EXPECT_EQ(array, test.expected) << test.from << " -> " << test.to;
    }
    std::vector<int> vector {1, 2, 3};
    HV::Array::move(vector, 0, 2);
    EXPECT_EQ(vector, (std::vector<int> {2, 3, 1}));
}

TEST(ArrayExtensions, SplitIntoChunks)
{
    const QList<int> five {1, 2, 3, 4, 5};
    // The last chunk takes what is left over, here a single element.
    EXPECT_EQ(HV::Array::splitIntoChunks(five, 2), (QList<QList<int>> {{1, 2}, {3, 4}, {5}}));
    EXPECT_EQ(HV::Array::splitIntoChunks(five, 10), (QList<QList<int>> {five}));
    // An empty array gives one empty chunk, not an empty list of chunks.
    EXPECT_EQ(HV::Array::splitIntoChunks(QList<int>(), 3), (QList<QList<int>> {{}}));
    // A chunk size of zero leaves the array whole in one chunk.
    EXPECT_EQ(HV::Array::splitIntoChunks(five, 0), (QList<QList<int>> {five}));
}

TEST(ArrayExtensions, ReplaceAllOccurrences)
{
    QList<int> array {1, 2, 1};
    HV::Array::replaceAllOccurrences(array, 1, 9);
    EXPECT_EQ(array, (QList<int> {9, 2, 9}));
}

TEST(ArrayExtensionsDeathTest, ReplacingAValueWithItselfStops)
{
    // The child process of this style runs the test binary afresh instead of going on from a fork,
    // which is sounder when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QList<int> array {1, 2, 1};
    // The call runs in a child process whose error output must match the pattern, so the test
    // process itself survives the failed assertion.
    EXPECT_DEATH(HV::Array::replaceAllOccurrences(array, 1, 1),
                 "Failed assertion Trying to replace a value with the same value!\\.");
}

TEST(ArrayExtensions, ElementsAtAnIndexSetInAscendingOrder)
{
    const QStringList letters {"a", "b", "c"};
    // The indexes act as a set: 2, 0 yields "a" before "c", in array order and not in the order
    // asked for.
    EXPECT_EQ(HV::Collection::elements(letters, std::vector<qsizetype> {2, 0}), (QStringList {"a", "c"}));
    // 5 and -1 lie outside and are dropped, and the repeated 1 counts once.
    EXPECT_EQ(HV::Collection::elements(letters, std::vector<qsizetype> {5, -1, 1, 1}), (QStringList {"b"}));
}
