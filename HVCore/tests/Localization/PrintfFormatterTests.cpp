/*
 * Runs PrintfFormatter::format over two tables: formats that must give a certain text, and formats
 * that must give no value at all. The result is an optional, so a refusal can be told apart from
 * an empty text. Arguments travel as variants, so the type each one holds is part of the case.
 */
#include "HVCore/Localization/PrintfFormatter.h"

#include <gtest/gtest.h>

TEST(PrintfFormatter, AcceptedSpecifiers)
{
    struct Case
    {
        const char* format;
        QVariantList arguments;
        const char* expected;
    };
    // Positions count from 1, so "%2$@ before %1$@" takes "two" first, and one argument may serve
    // twice. "%.1f%%" turns 12.345 into "12.3" and a single percent sign, which uses up no
    // argument. Arguments left over are accepted, as the row "unused" shows.
    const Case cases[] = {
        {"%li hours", {qint64(3)}, "3 hours"},
        {"%ld of %d", {qint64(2), 7}, "2 of 7"},
        {"%lu bytes", {quint64(18446744073709551615ULL)}, "18446744073709551615 bytes"},
        {"%lld %qi %i", {qint64(-4), 5, 6}, "-4 5 6"},
        {"%@ - %@", {QStringLiteral("a.mov"), QStringLiteral("b")}, "a.mov - b"},
        {"%2$@ before %1$@", {QStringLiteral("one"), QStringLiteral("two")}, "two before one"},
        {"%1$li/%1$li", {qint64(9)}, "9/9"},
        {"%.1f%%", {12.345}, "12.3%"},
        {"%f", {0.5}, "0.500000"},
        {"%.0f s", {qint64(3)}, "3 s"},
        {"100%%", {qint64(1)}, "100%"},
        {"unused", {qint64(1)}, "unused"},
        {"%@", {42}, "42"},
    };
    for (const Case& c : cases) {
        const auto result = PrintfFormatter::format(QString::fromUtf8(c.format), c.arguments);
        // Ends the test here, because the next line dereferences the optional.
        ASSERT_TRUE(result.has_value()) << c.format;
        EXPECT_EQ(*result, QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST(PrintfFormatter, MismatchesGiveNothing)
{
    struct Case
    {
        const char* format;
        QVariantList arguments;
    };
    const Case cases[] = {
        {"%li and %li", {qint64(1)}},          // more specifiers than arguments
        {"%@", {}},                            // none passed
        {"%li", {QStringLiteral("text")}},     // a text for an integer
        {"%d", {1.5}},                         // a real for an integer
        {"%f", {QStringLiteral("1.0")}},       // a text for a real
        {"%s", {QStringLiteral("c string")}},  // not a specifier of ours
        {"%n", {qint64(1)}},                   // writes memory in printf
        {"%x", {qint64(1)}},
        {"%5d", {qint64(1)}},
        {"%3$@", {QStringLiteral("a"), QStringLiteral("b")}},
        {"%0$@", {QStringLiteral("a")}},
        {"%.2li", {qint64(1)}},
        {"%l@", {QStringLiteral("a")}},
        {"trailing %", {qint64(1)}},
        {"%.99999999999f", {1.0}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(PrintfFormatter::format(QString::fromUtf8(c.format), c.arguments).has_value()) << c.format;
}
