/*
 * Checks how a binding derived from another one translates reads and writes. A test owns an
 * in-memory source, derives a binding from it, then changes one side and looks at the other. The
 * derived binding reads the source afresh, so a test can assign `value` directly and see the
 * change at once. The write counter tells a skipped write from a repeated one where the stored
 * value alone would not.
 */
#include "HVCoreUI/Bindings/Binding.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A source binding that counts its writes.
template<typename T>
struct Source
{
    T value{};
    int writes = 0;
    // Both closures capture `this`, so the source has to stay in place and outlive the bindings
    // made from it.
    HV::Binding<T> binding()
    {
        return HV::Binding<T>([this] { return value; },
                              [this](const T& newValue) {
                                  value = newValue;
                                  ++writes;
                              });
    }
};

} // namespace

TEST(Binding, NumericConversionsRoundTowardZero)
{
    Source<int> whole;
    const HV::Binding<double> real = HV::Bindings::convert<double>(whole.binding());
    // Writes to an int drop the fraction toward zero, so -2.9 stores -2 and not -3. NaN stores 0,
    // and 1e12, beyond the range of int, is held to the largest int.
    const struct
    {
        double written;
        int stored;
    } writes[] = {{7.99, 7}, {-0.5, 0}, {-2.9, -2}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1e12, std::numeric_limits<int>::max()}};
    for (const auto& write : writes) {
        real.set(write.written);
        EXPECT_EQ(whole.value, write.stored) << write.written;
    }
    whole.value = 3;
    EXPECT_EQ(real.get(), 3.0);

    Source<double> fraction;
    // The factor multiplies on reading and divides on writing: a stored 0.257 becomes 25.7 and
    // reads 25, while setting 30 stores 0.3. Infinity reads as the largest int.
    const HV::Binding<int> percent = HV::Bindings::convert<int>(fraction.binding(), 100.0);
    const struct
    {
        double stored;
        int read;
    } reads[] = {{0.257, 25}, {0.999, 99}, {-0.257, -25}, {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()}};
    for (const auto& read : reads) {
        fraction.value = read.stored;
        EXPECT_EQ(percent.get(), read.read) << read.stored;
    }
    percent.set(30);
    EXPECT_DOUBLE_EQ(fraction.value, 0.3);
    percent.set(0);
    EXPECT_EQ(fraction.value, 0.0);
}

// Whole numbers of another width read exactly and are written back held to
// the source type's bounds; an optional stays absent.
TEST(Binding, WholeNumbersOfAnotherWidth)
{
    Source<int> narrow;
    const HV::Binding<qint64> wide = HV::Bindings::convert<qint64>(narrow.binding());
    // The cast to qint64 comes before the addition of 1, as the sum would overflow in int.
    const struct
    {
        qint64 written;
        int stored;
    } writes[] = {{128000, 128000},
                  {-5, -5},
                  {qint64(std::numeric_limits<int>::max()) + 1, std::numeric_limits<int>::max()},
                  {std::numeric_limits<qint64>::min(), std::numeric_limits<int>::min()}};
    for (const auto& write : writes) {
        wide.set(write.written);
        EXPECT_EQ(narrow.value, write.stored) << write.written;
        EXPECT_EQ(wide.get(), qint64(write.stored));
    }

    Source<std::optional<int>> optional;
    const HV::Binding<std::optional<qint64>> wideOptional = HV::Bindings::convert<qint64>(optional.binding());
    EXPECT_EQ(wideOptional.get(), std::nullopt);
    // 2 to the 40th fits qint64 but not int, so the value inside the optional is held to the bound
    // too.
    wideOptional.set(qint64(1) << 40);
    EXPECT_EQ(optional.value, std::optional<int>(std::numeric_limits<int>::max()));
    wideOptional.set(std::nullopt);
    EXPECT_EQ(optional.value, std::nullopt);
    EXPECT_EQ(optional.writes, 2);
}

TEST(Binding, OptionalDerivations)
{
    Source<std::optional<int>> optional;
    const HV::Binding<int> nonoptional = HV::Bindings::nonoptional(optional.binding(), 7);
    EXPECT_EQ(nonoptional.get(), 7);
    nonoptional.set(7); // writing the default stores it
    EXPECT_EQ(optional.value, std::optional<int>(7));

    Source<int> plain;
    plain.value = 4;
    const HV::Binding<std::optional<int>> offered = HV::Bindings::optional(plain.binding(), 9);
    EXPECT_EQ(offered.get(), std::optional<int>(4));
    // A plain int cannot hold absence: clearing stores 9, which then reads back as a present
    // value.
    offered.set(std::nullopt);
    EXPECT_EQ(plain.value, 9);
    EXPECT_TRUE(offered.get().has_value());

    // A toggle over an optional: a switch to the state held writes nothing.
    Source<std::optional<int>> toggled;
    toggled.value = 5;
    const HV::Binding<bool> on = HV::Bindings::boolean(toggled.binding(), 1);
    EXPECT_TRUE(on.get());
    on.set(true);
    EXPECT_EQ(toggled.writes, 0);
    EXPECT_EQ(toggled.value, std::optional<int>(5));
    on.set(false);
    EXPECT_EQ(toggled.value, std::nullopt);
    // Already off, so the count below stays at the one write made by the first switch.
    on.set(false);
    EXPECT_EQ(toggled.writes, 1);
    on.set(true); // the default, not the earlier 5
    EXPECT_EQ(toggled.value, std::optional<int>(1));

    Source<std::optional<QString>> text;
    const HV::Binding<QString> unwrapped = HV::Bindings::unwrapped(text.binding(), QStringLiteral("default"));
    EXPECT_EQ(unwrapped.get(), QStringLiteral("default"));
    // A null QString written here is stored as a present, empty text rather than as absence.
    unwrapped.set(QString());
    ASSERT_TRUE(text.value.has_value());
    EXPECT_TRUE(text.value->isEmpty());
}

TEST(Binding, SetMembershipAndNegation)
{
    Source<QSet<QString>> set;
    set.value = {QStringLiteral("a"), QStringLiteral("b")};
    const HV::Binding<bool> hasA = HV::Bindings::boolean(set.binding(), QStringLiteral("a"));
    EXPECT_TRUE(hasA.get());
    hasA.set(true); // already held: the unchanged set is written once
    EXPECT_EQ(set.writes, 1);
    EXPECT_EQ(set.value, (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    hasA.set(false);
    EXPECT_EQ(set.value, QSet<QString>{QStringLiteral("b")}); // others untouched

    Source<bool> flag;
    const HV::Binding<bool> negated = HV::Bindings::negated(flag.binding());
    // Writing true stores its opposite, and reading flips it back.
    negated.set(true);
    EXPECT_FALSE(flag.value);
    EXPECT_TRUE(negated.get());
}
