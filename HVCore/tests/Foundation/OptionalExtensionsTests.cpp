/*
 * Checks the helpers for std::optional: descriptions as text, tests for empty collections,
 * conditional assignment, and optionals held inside a QVariant. The type-erased part matters most
 * for callers, since a QVariant may hold either a bare value or an optional, and asOptional must
 * give the same kind of result for both.
 */
#include "HVCore/Foundation/OptionalExtensions.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace HV::Optional;

TEST(OptionalExtensions, Descriptions)
{
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<int>(), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<int>(42), QStringLiteral("none")), QStringLiteral("42"));
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<QString>(QStringLiteral("text")), QString()),
              QStringLiteral("text"));
    // A whole double keeps its ".0", so it can be told from an int.
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<double>(2.0), QString()), QStringLiteral("2.0"));
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<double>(0.1), QString()), QStringLiteral("0.1"));
    EXPECT_EQ(descriptionWithDefaultValue(std::optional<bool>(true), QString()), QStringLiteral("true"));
    // Only requires some text for a list; its exact form is not fixed here.
    EXPECT_FALSE(descriptionWithDefaultValue(std::optional<QStringList>(QStringList{QStringLiteral("a")}), QString())
                     .isEmpty());

    EXPECT_EQ(detailedDescription(std::optional<int>()), QStringLiteral("nil"));
    EXPECT_EQ(detailedDescription(std::optional<int>(42)), QStringLiteral("Optional(42)"));
    // Text is put in quotes and a quote inside it is escaped.
    EXPECT_EQ(detailedDescription(std::optional<QString>(QStringLiteral("a\"b"))), QStringLiteral("Optional(\"a\\\"b\")"));
    // The outer optional is present and holds an empty one, so "nil" appears inside
    // "Optional(...)".
    EXPECT_EQ(detailedDescription(std::optional<std::optional<int>>(std::optional<int>())),
              QStringLiteral("Optional(nil)"));
}

TEST(OptionalExtensions, Collections)
{
    EXPECT_TRUE(isNilOrEmpty(std::optional<QStringList>()));
    EXPECT_TRUE(isNilOrEmpty(std::optional<QStringList>(QStringList())));
    EXPECT_FALSE(isNilOrEmpty(std::optional<QStringList>(QStringList{QStringLiteral("a")})));
    // A present but null string counts as empty too.
    EXPECT_TRUE(isNilOrEmpty(std::optional<QString>(QString())));
    EXPECT_EQ(values(std::optional<std::vector<int>>()), QList<int>());
    EXPECT_EQ(values(std::optional<std::vector<int>>(std::vector<int>{1, 2})), (QList<int>{1, 2}));
}

TEST(OptionalExtensions, AssignIfAbsent)
{
    std::optional<int> present = 1;
    // A value that is already there is kept, whether the offered one is absent or not; only an
    // empty target takes it over.
    assignIfAbsent(present, std::optional<int>());
    EXPECT_EQ(present, 1);
    assignIfAbsent(present, std::optional<int>(2));
    EXPECT_EQ(present, 1);
    std::optional<int> absent;
    assignIfAbsent(absent, std::optional<int>());
    EXPECT_EQ(absent, std::nullopt);
    assignIfAbsent(absent, std::optional<int>(3));
    EXPECT_EQ(absent, 3);
}

TEST(OptionalExtensions, TypeErasedValues)
{
    EXPECT_TRUE(isOptional(QVariant::fromValue(std::optional<int>())));
    EXPECT_TRUE(isOptional(QVariant::fromValue(std::optional<QString>(QStringLiteral("x")))));
    EXPECT_FALSE(isOptional(QVariant(42)));
    // A QVariant without a value is not the same as one that holds an empty optional.
    EXPECT_FALSE(isOptional(QVariant()));
    EXPECT_TRUE(HV::isOptionalType<std::optional<int>>);
    EXPECT_FALSE(HV::isOptionalType<int>);

    EXPECT_EQ(asOptional<int>(QVariant(42)), 42);
    // The stored type must match; the text "42" is not converted to a number.
    EXPECT_EQ(asOptional<int>(QVariant(QStringLiteral("42"))), std::nullopt);
    EXPECT_EQ(asOptional<QString>(QVariant(QStringLiteral("a"))), QStringLiteral("a"));
    EXPECT_EQ(asOptional<int>(QVariant()), std::nullopt);
    // An optional stored in the variant is unwrapped, so the result is 5 and not a nested
    // optional.
    EXPECT_EQ(asOptional<int>(QVariant::fromValue(std::optional<int>(5))), 5);
    EXPECT_EQ(asOptional<int>(QVariant::fromValue(std::optional<int>())), std::nullopt);

    QTimer timer;
    // Stored as a QObject pointer on purpose: the request for a QTimer pointer can then succeed
    // only through the object's real type.
    const QVariant object = QVariant::fromValue(static_cast<QObject*>(&timer));
    EXPECT_EQ(asOptional<QTimer*>(object), &timer);
    EXPECT_EQ(asOptional<QObject*>(object), static_cast<QObject*>(&timer));
    QObject plain;
    // An object of another class gives an empty optional, not a present null pointer.
    EXPECT_EQ(asOptional<QTimer*>(QVariant::fromValue(&plain)), std::nullopt);
}
