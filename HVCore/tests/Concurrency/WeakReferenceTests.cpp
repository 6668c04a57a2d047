/*
 * Checks containers that refer to shared objects without owning them, a reference that is strong
 * or weak depending on the system version, and equality by address. The tests drop the last owning
 * pointer at a chosen moment and then look at what still answers. In the weak array a dead object
 * leaves its slot behind, so the number of slots and the number of live objects are checked
 * separately.
 */
#include "HVCore/Concurrency/ConditionalWeakReference.h"
#include "HVCore/Concurrency/PointerEquatable.h"
#include "HVCore/Concurrency/WeakArray.h"
#include "HVCore/Concurrency/WeakReference.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <unordered_set>

namespace {

// Equality and hash come from the base and go by address; the number only makes results readable,
// so two items with the same number still differ.
struct Item final : PointerEquatable<Item>
{
    explicit Item(int number) : number(number) {}
    int number;
};

QList<int> numbers(const QList<std::shared_ptr<Item>>& items)
{
    QList<int> result;
    for (const auto& item : items)
        result.append(item->number);
    return result;
}

template<typename Iterable>
QList<int> walked(const Iterable& array)
{
    QList<int> result;
    // Dereferences without a null check, so it relies on iteration leaving out dead slots.
    for (const std::shared_ptr<Item>& item : array)
        result.append(item->number);
    return result;
}

} // namespace

TEST(WeakReference, ReadsAbsentOnceTheObjectIsGone)
{
    auto item = std::make_shared<Item>(1);
    WeakReference<Item> reference(item);
    EXPECT_EQ(reference.objectValue(), item);
    item.reset();
    // A dead object reads as null, and the reference can then be pointed at another one.
    EXPECT_EQ(reference.objectValue(), nullptr);

    auto replacement = std::make_shared<Item>(2);
    reference.setObjectValue(replacement);
    EXPECT_EQ(reference.objectValue()->number, 2);
}

TEST(WeakArray, DeadSlotsStayUntilCleanedUp)
{
    auto first = std::make_shared<Item>(1);
    auto second = std::make_shared<Item>(2);
    auto third = std::make_shared<Item>(3);
    WeakArray<Item> array({first, second, third});
    // The array does not own its items, so this drops the last owner and leaves slot 0 dead.
    first.reset();

    // Counts slots, dead ones included: 3 here against 2 live objects.
    EXPECT_EQ(array.count(), 3);
    EXPECT_EQ(array.numberOfNonNilValues(), 2);
    EXPECT_EQ(array.first(), nullptr); // a dead first slot, though later ones live
    EXPECT_EQ(array.last(), third);
    EXPECT_EQ(numbers(array.allValues()), QList<int>({2, 3}));
    EXPECT_EQ(walked(array), QList<int>({2, 3}));
    EXPECT_FALSE(array.isEmpty());

    // Removes the dead slot, so the second item moves up to the front.
    array.performCleanup();
    EXPECT_EQ(array.count(), 2);
    EXPECT_EQ(array.first(), second);

    second.reset();
    third.reset();
    // Emptiness looks at live objects: true here, though two dead slots still count.
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.count(), 2);
    EXPECT_EQ(walked(array), QList<int>());
}

TEST(WeakArray, AppendSubscriptAndRemove)
{
    auto item = std::make_shared<Item>(1);
    WeakArray<Item> array;
    EXPECT_EQ(array.first(), nullptr);
    EXPECT_EQ(array.last(), nullptr);
    // A null takes up a slot like a dead object does.
    array.append(nullptr);
    EXPECT_EQ(array.count(), 1);
    EXPECT_EQ(array.numberOfNonNilValues(), 0);

    array.append(item);
    // Fills the null slot, so the same item now lives in both slots and counts twice.
    array.set(0, item);
    EXPECT_EQ(array.at(0), item);
    EXPECT_EQ(array.numberOfNonNilValues(), 2);

    // Copies share the boxes of the moment; a write goes into one copy only.
    WeakArray<Item> copy = array;
    auto other = std::make_shared<Item>(2);
    copy.set(1, other);
    EXPECT_EQ(array.at(1), item);
    EXPECT_EQ(copy.at(1), other);

    // The later slot moves down, so its item becomes the first.
    array.removeAt(0);
    EXPECT_EQ(array.count(), 1);
    EXPECT_EQ(array.first(), item);
}

TEST(WeakArray, ContainsAndIndexLookAtIdentity)
{
    auto gone = std::make_shared<Item>(0);
    auto item = std::make_shared<Item>(7);
    auto lookalike = std::make_shared<Item>(7);
    WeakArray<Item> array({gone, item, lookalike, item});
    gone.reset();
    EXPECT_TRUE(array.contains(item.get()));
    // The dead slot 0 still counts, so the item is found at 1, and the first match wins over the
    // one at 3. The lookalike has the same number but is found at its own place, 2.
    EXPECT_EQ(array.indexOf(item.get()), 1);
    EXPECT_EQ(array.indexOf(lookalike.get()), 2);

    const auto stranger = std::make_shared<Item>(7);
    EXPECT_FALSE(array.contains(stranger.get()));
    EXPECT_EQ(array.indexOf(stranger.get()), std::nullopt);
    // Null is not found, although slot 0 is dead and reads as null.
    EXPECT_FALSE(array.contains(nullptr));
}

TEST(WeakArray, IterationSnapshotKeepsItsObjectsAlive)
{
    auto first = std::make_shared<Item>(1);
    auto second = std::make_shared<Item>(2);
    const WeakArray<Item> array({first, second});
    {
        // The generator takes strong references when it is made, so the item reset next still
        // counts as live and is yielded. Once past the end it goes on giving null.
        WeakArray<Item>::Generator generator = array.makeIterator();
        second.reset(); // after the snapshot: still yielded
        EXPECT_EQ(array.numberOfNonNilValues(), 2);
        EXPECT_EQ(generator.next()->number, 1);
        EXPECT_EQ(generator.next()->number, 2);
        EXPECT_EQ(generator.next(), nullptr);
        EXPECT_EQ(generator.next(), nullptr);
    }
    // With the generator gone nothing owns the second item any more.
    EXPECT_EQ(array.numberOfNonNilValues(), 1);
}

TEST(WeakArrayDeathTest, IndexOutsideTheSlotsStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto item = std::make_shared<Item>(1);
    WeakArray<Item> array({item});
    // One slot makes 0 the only valid index, so 1 and -1 test both edges. Each statement runs in
    // its own child process, and the array here stays as it was.
    EXPECT_DEATH(array.at(1), "out of range");
    EXPECT_DEATH(array.at(-1), "out of range");
    EXPECT_DEATH(array.set(1, item), "out of range");
    EXPECT_DEATH(array.removeAt(2), "out of range");
}

TEST(ConditionalWeakReference, HoldsStronglyOrWeaklyByTheRunningSystemsVersion)
{
    // One lies above and one below any real system version, so the expected results do not depend
    // on where the test runs.
    const QVersionNumber future(9999, 0, 0);
    const QVersionNumber past(0, 0, 0);
    struct Case
    {
        const char* name;
        std::function<ConditionalWeakReference<Item>(const std::shared_ptr<Item>&)> make;
        bool keepsAlive;
    };
    const Case cases[] = {
        {"strong since a future version",
         [&](const auto& item) {
             return ConditionalWeakReference<Item>(item, ConditionalWeakReference<Item>::RequiresStrongReferenceSince{future});
         },
         false},
        {"strong since an old version",
         [&](const auto& item) {
             return ConditionalWeakReference<Item>(item, ConditionalWeakReference<Item>::RequiresStrongReferenceSince{past});
         },
         true},
        {"strong since the running version",
         [&](const auto& item) {
             // The boundary case: a version equal to the running one already counts as reached, so
             // the reference is strong.
             return ConditionalWeakReference<Item>(
                 item, ConditionalWeakReference<Item>::RequiresStrongReferenceSince{
                           HV::ConditionalWeakReferenceDetail::runningSystemVersion()});
         },
         true},
        {"weak since a future version",
         [&](const auto& item) {
             // The reverse rule: until the named version is reached the reference stays strong.
             return ConditionalWeakReference<Item>(item, ConditionalWeakReference<Item>::RequiresWeakReferenceSince{future});
         },
         true},
        {"weak since an old version",
         [&](const auto& item) {
             return ConditionalWeakReference<Item>(item, ConditionalWeakReference<Item>::RequiresWeakReferenceSince{past});
         },
         false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        auto object = std::make_shared<Item>(1);
        const ConditionalWeakReference<Item> reference = item.make(object);
        EXPECT_EQ(reference.object(), object);
        // The test gives up its own pointer, so the object lives on only if the reference owns it.
        object.reset();
        EXPECT_EQ(reference.object() != nullptr, item.keepsAlive);
    }
    EXPECT_GT(HV::ConditionalWeakReferenceDetail::runningSystemVersion().majorVersion(), 0);
}

TEST(PointerEquatable, EqualOnlyToItselfWhateverTheContents)
{
    const Item first(5);
    const Item twin(5);
    EXPECT_TRUE(first == first);
    EXPECT_FALSE(first == twin);
    EXPECT_EQ(qHash(first), qHash(&first));

    // The set holds references, hashed and compared through the items themselves. Adding the first
    // item twice keeps one entry and the twin adds another, which makes two.
    std::unordered_set<std::reference_wrapper<const Item>, Item::Hash, std::equal_to<>> set;
    set.insert(std::cref(first));
    set.insert(std::cref(twin));
    set.insert(std::cref(first));
    EXPECT_EQ(set.size(), 2u);
}
