/*
 * Checks an enumerator that wraps a collection and yields each element together with its optional
 * neighbours. The same triples must come out of an explicit iterator, a range-based for loop,
 * index steps and a reversed view. The previous neighbour is absent at the first element and the
 * next one at the last.
 */
#include "HVCore/Foundation/ExtendedEnumerator.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <ranges>

namespace {

using Triple = NeighbourTriple<QString>;

QList<Triple> forwardTriples(const ExtendedEnumerator<QString>& enumerator)
{
    QList<Triple> triples;
    auto iterator = enumerator.makeIterator();
    // next returns an empty optional once the elements are used up, which ends the loop.
    while (auto triple = iterator.next())
        triples.append(*triple);
    return triples;
}

} // namespace

TEST(ExtendedEnumerator, TriplesForwardsAndBackwards)
{
    QList<QString> letters{"a", "b", "c"};
    const auto enumerator = HV::BidirectionalCollection::extendedEnumerator(letters);
    letters.append(QStringLiteral("d")); // the enumerator keeps its own copy

    const QList<Triple> expected{
        {std::nullopt, "a", QStringLiteral("b")},
        {QStringLiteral("a"), "b", QStringLiteral("c")},
        {QStringLiteral("b"), "c", std::nullopt},
    };
    EXPECT_EQ(forwardTriples(enumerator), expected);
    EXPECT_EQ(enumerator.count(), 3);

    QList<Triple> rangeFor;
    for (const Triple& triple : enumerator)
        rangeFor.append(triple);
    EXPECT_EQ(rangeFor, expected);

    QList<Triple> backwards;
    for (auto index = enumerator.endIndex(); index != enumerator.startIndex();) {
        // endIndex lies past the last element, so the index is moved back before it is read.
        index = enumerator.indexBefore(index);
        backwards.append(enumerator[index]);
    }
    QList<Triple> reversedExpected(expected.rbegin(), expected.rend());
    EXPECT_EQ(backwards, reversedExpected);

    QList<Triple> reversedView;
    // The reverse view compiles only if the enumerator's iterators can step backwards.
    for (const Triple& triple : enumerator | std::views::reverse)
        reversedView.append(triple);
    EXPECT_EQ(reversedView, reversedExpected);
    EXPECT_EQ(enumerator[1], expected[1]); // same indexes as the wrapped collection
}

TEST(ExtendedEnumerator, OneAndNoElements)
{
    const auto single = HV::BidirectionalCollection::extendedEnumerator(QList<QString>{"x"});
    EXPECT_EQ(forwardTriples(single), (QList<Triple>{{std::nullopt, "x", std::nullopt}}));

    const auto empty = HV::BidirectionalCollection::extendedEnumerator(QList<QString>{});
    EXPECT_TRUE(empty.isEmpty());
    auto iterator = empty.makeIterator();
    EXPECT_FALSE(iterator.next());
    // The second call shows that a finished iterator stays finished and its index does not move
    // on.
    EXPECT_FALSE(iterator.next());
    EXPECT_EQ(iterator.currentIndex(), 0);
    EXPECT_EQ(empty.begin(), empty.end());

    // A std::vector can be wrapped as well as a QList; the element 1 at index 0 has 2 as its next
    // neighbour.
    const auto numbers = HV::BidirectionalCollection::extendedEnumerator(std::vector<int>{1, 2});
    EXPECT_EQ(numbers[0].next, 2);
}
