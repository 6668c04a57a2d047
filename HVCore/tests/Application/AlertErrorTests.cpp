#include "HVCore/Application/AlertError.h"
#include "HVCore/Application/CompoundError.h"
#include "HVCore/Application/ConcreteLocalizedError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// An error of our own with all three texts.
class AdvisedError final : public HVError
{
public:
    AdvisedError(QString description, std::optional<QString> reason, std::optional<QString> suggestion)
        : HVError(std::move(description)), m_reason(std::move(reason)), m_suggestion(std::move(suggestion))
    {
    }
    std::optional<QString> failureReason() const override { return m_reason; }
    std::optional<QString> recoverySuggestion() const override { return m_suggestion; }

private:
    std::optional<QString> m_reason;
    std::optional<QString> m_suggestion;
};

AlertError caught(const std::function<void()>& thrower)
{
    try {
        thrower();
    } catch (...) {
        return AlertError(std::current_exception());
    }
    return AlertError(nullptr);
}

} // namespace

TEST(AlertError, TextsOfTheWrappedError)
{
    const AlertError advised = caught([] {
        throw AdvisedError(QStringLiteral("Can't write."), QStringLiteral("Disk full."), QStringLiteral("Free space."));
    });
    EXPECT_EQ(advised.errorDescription(), QStringLiteral("Can't write."));
    EXPECT_EQ(advised.failureReason(), QStringLiteral("Disk full."));
    EXPECT_EQ(advised.recoverySuggestion(), QStringLiteral("Free space."));

    const AlertError concrete = AlertError::wrapping(ConcreteLocalizedError(QStringLiteral("Restore failed.")));
    EXPECT_EQ(concrete.errorDescription(), QStringLiteral("Restore failed."));
    EXPECT_EQ(concrete.failureReason(), std::nullopt);
    EXPECT_EQ(concrete.recoverySuggestion(), std::nullopt);

    const AlertError library = caught([] { throw std::runtime_error("vips_image_new: out of memory"); });
    EXPECT_EQ(library.errorDescription(), QStringLiteral("vips_image_new: out of memory"));
    EXPECT_EQ(library.failureReason(), std::nullopt);

    // Without any text of its own an error reads the generic sentence.
    for (const AlertError& generic : {caught([] { throw 42; }), AlertError::wrapping(std::exception())}) {
        EXPECT_FALSE(generic.errorDescription().isEmpty());
        EXPECT_EQ(generic.failureReason(), std::nullopt);
    }

    // Wrapping an alert error wraps it again, with the same texts.
    const AlertError twice = AlertError::wrapping(advised);
    EXPECT_EQ(twice.errorDescription(), QStringLiteral("Can't write."));
    EXPECT_TRUE(twice == advised);
}

TEST(AlertError, EqualityComparesTexts)
{
    const auto concrete = [](const char* description, std::optional<QString> reason = std::nullopt) {
        return AlertError::wrapping(ConcreteLocalizedError(QString::fromUtf8(description), std::move(reason)));
    };
    // Different errors with the same texts are equal.
    EXPECT_TRUE(concrete("Can't read.", QStringLiteral("Gone."))
                == AlertError::wrapping(AdvisedError(QStringLiteral("Can't read."), QStringLiteral("Gone."), std::nullopt)));
    EXPECT_TRUE(concrete("Same") == concrete("Same"));
    EXPECT_FALSE(concrete("Same") == concrete("same"));
    // Absent and empty reasons differ.
    EXPECT_FALSE(concrete("Same") == concrete("Same", QString()));
    EXPECT_FALSE(concrete("Same", QStringLiteral("a")) == concrete("Same", QStringLiteral("b")));
    EXPECT_FALSE(AlertError::wrapping(AdvisedError(QStringLiteral("A"), std::nullopt, QStringLiteral("x")))
                 == concrete("A"));
    // Canonically equivalent texts are equal: "é" composed and decomposed.
    EXPECT_TRUE(concrete("Caf\xC3\xA9") == concrete("Cafe\xCC\x81"));
}

TEST(ConcreteLocalizedError, TextsCanChange)
{
    ConcreteLocalizedError error(QStringLiteral("Wrong folder."));
    EXPECT_EQ(error.failureReason(), std::nullopt);
    EXPECT_EQ(error.recoverySuggestion(), std::nullopt);
    error.setFailureReason(QStringLiteral("It is read-only."));
    EXPECT_EQ(AlertError::wrapping(error).failureReason(), QStringLiteral("It is read-only."));
    EXPECT_STREQ(error.what(), "Wrong folder.");
}

TEST(CompoundError, WrapsEachErrorInOrder)
{
    const CompoundError compound({std::make_exception_ptr(ConcreteLocalizedError(QStringLiteral("First"))),
                                  std::make_exception_ptr(std::runtime_error("Second")),
                                  std::make_exception_ptr(ConcreteLocalizedError(QStringLiteral("Third")))});
    ASSERT_EQ(compound.errors().size(), 3);
    EXPECT_EQ(compound.errors().at(0).errorDescription(), QStringLiteral("First"));
    EXPECT_EQ(compound.errors().at(1).errorDescription(), QStringLiteral("Second"));
    EXPECT_EQ(compound.errors().at(2).errorDescription(), QStringLiteral("Third"));
    EXPECT_EQ(compound.errorDescription(), QStringLiteral("First\nSecond\nThird"));
    EXPECT_TRUE(CompoundError({}).errors().isEmpty());
}
