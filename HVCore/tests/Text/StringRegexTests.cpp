#include "HVCore/Text/String+Regex.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using HV::String::RegexOption;
using HV::String::RegexOptions;

TEST(StringRegex, OptionsHaveTheirRawValuesAndSetAlgebra)
{
    EXPECT_EQ(RegexOptions(RegexOption::caseless).toInt(), 1);
    EXPECT_EQ(RegexOptions(RegexOption::notGreedy).toInt(), 2);
    EXPECT_EQ(RegexOptions(RegexOption::multiline).toInt(), 4);
    EXPECT_EQ(RegexOptions(RegexOption::all).toInt(), 7);
    EXPECT_EQ(RegexOption::caseless | RegexOption::notGreedy | RegexOption::multiline, RegexOptions(RegexOption::all));
    RegexOptions options = RegexOption::all;
    options.setFlag(RegexOption::notGreedy, false);
    EXPECT_EQ(options.toInt(), 5);
    EXPECT_EQ(RegexOptions().toInt(), 0);
}

TEST(StringRegex, OptionsSwitchCaseDotAndGreedinessBothWays)
{
    const QRegularExpression caseless = HV::Regex::make("abc", RegexOption::caseless);
    EXPECT_TRUE(HV::String::matches("xABCx", caseless));
    // Applying the empty set makes it case-sensitive again.
    EXPECT_FALSE(HV::String::matches("xABCx", HV::Regex::applying(caseless, {})));

    const QString twoLines = QStringLiteral("a\nb");
    EXPECT_FALSE(HV::String::matches(twoLines, HV::Regex::make("a.b")));
    EXPECT_TRUE(HV::String::matches(twoLines, HV::Regex::make("a.b", RegexOption::multiline)));
    // "^" and "$" keep meaning the start and end of the whole text.
    EXPECT_FALSE(HV::String::matches(twoLines, HV::Regex::make("^b", RegexOption::multiline)));

    EXPECT_EQ(HV::String::firstOccurrence("<a><b>", HV::Regex::make("<.+>")), QStringLiteral("<a><b>"));
    EXPECT_EQ(HV::String::firstOccurrence("<a><b>", HV::Regex::make("<.+>", RegexOption::notGreedy)),
              QStringLiteral("<a>"));
    const auto lazy = HV::Regex::make("<.+>", RegexOption::all);
    EXPECT_EQ(HV::String::firstOccurrence("<A>\n<B>", HV::Regex::applying(lazy, RegexOption::multiline)),
              QStringLiteral("<A>\n<B>"));
}

TEST(StringRegex, SearchesAndOccurrences)
{
    EXPECT_TRUE(HV::String::matches("abc", HV::Regex::make("b")));
    EXPECT_FALSE(HV::String::matches("", HV::Regex::make("b")));
    EXPECT_EQ(HV::String::firstOccurrence("x12y345", HV::Regex::make("[0-9]+")), QStringLiteral("12"));
    EXPECT_FALSE(HV::String::firstOccurrence("xy", HV::Regex::make("[0-9]+")));
    EXPECT_EQ(HV::String::firstOccurrenceOfAny("fps 25", {HV::Regex::make("tbr"), HV::Regex::make("[0-9]+")}),
              QStringLiteral("25"));
    EXPECT_FALSE(HV::String::firstOccurrenceOfAny("fps 25", {}));
    EXPECT_EQ(HV::String::allOccurrences("x12y345z6", HV::Regex::make("[0-9]+")),
              (QStringList {"12", "345", "6"}));
    EXPECT_TRUE(HV::String::allOccurrences("none", HV::Regex::make("[0-9]+")).isEmpty());
    EXPECT_EQ(HV::String::allOccurrences("aXbxc", "x", RegexOption::caseless), (QStringList {"X", "x"}));
    // Each search runs on the text after the previous match.
    EXPECT_EQ(HV::String::allOccurrences("aaa", HV::Regex::make("^a")), (QStringList {"a", "a", "a"}));
    // Empty matches are passed over.
    EXPECT_EQ(HV::String::allOccurrences("baab", HV::Regex::make("a*")), (QStringList {"aa"}));
}

TEST(StringRegex, MatchesDoNotSplitUserPerceivedCharacters)
{
    const QString decomposed = QStringLiteral("cafe\u0301 e");
    EXPECT_EQ(HV::String::allOccurrences(decomposed, HV::Regex::make("e")), (QStringList {"e"}));
    EXPECT_EQ(HV::String::components(decomposed, HV::Regex::make("e")), (QStringList {QStringLiteral("cafe\u0301 ")}));
    const QString emoji = QStringLiteral("a\U0001F44D\U0001F3FDb");
    EXPECT_EQ(HV::String::firstOccurrence(emoji, HV::Regex::make("\U0001F44D\U0001F3FD")),
              QStringLiteral("\U0001F44D\U0001F3FD"));
    EXPECT_FALSE(HV::String::firstOccurrence(emoji, HV::Regex::make("\U0001F44D(?!\U0001F3FD)|\U0001F44D$")));
    // Halves of a CR LF line break still match on their own.
    EXPECT_EQ(HV::String::components("a\r\nb", HV::Regex::make("\n")), (QStringList {"a\r", "b"}));
}

TEST(StringRegex, NamedCapturesAndValues)
{
    const QRegularExpression version = HV::Regex::make("version (?<major>[0-9]+)\\.(?<minor>[0-9]+)(?<beta>b)?");
    EXPECT_EQ(HV::String::value("ffmpeg version 6.1 built", "major", version), QStringLiteral("6"));
    EXPECT_EQ(HV::String::value("ffmpeg version 6.1 built", 2, version), QStringLiteral("1"));
    EXPECT_EQ(HV::String::value("ffmpeg version 6.1 built", 0, version), QStringLiteral("version 6.1"));
    // An optional capture the match did not set, and a name the pattern lacks.
    EXPECT_FALSE(HV::String::value("ffmpeg version 6.1 built", "beta", version));
    EXPECT_EQ(HV::String::value("version 6.1b", "beta", version), QStringLiteral("b"));
    EXPECT_FALSE(HV::String::value("ffmpeg version 6.1", "patch", version));
    EXPECT_FALSE(HV::String::value("no version here", "major", version));

    const QList<QRegularExpression> list {HV::Regex::make("id=(?<v>[a-z]+)"), HV::Regex::make("name:(?<v>[a-z]+)")};
    EXPECT_EQ(HV::String::value("name:abc", "v", list), QStringLiteral("abc"));
    EXPECT_EQ(HV::String::value("id=x name:abc", "v", list), QStringLiteral("x"));
    EXPECT_FALSE(HV::String::value("name:abc", "v", QList<QRegularExpression>()));

    const QRegularExpression reference = HV::Regex::make("&#(?<char>[0-9a-fA-FxX]+);");
    EXPECT_EQ(HV::String::allValues("&#65;&#x42;&#X43;", "char", reference), (QStringList {"65", "x42", "X43"}));
    EXPECT_TRUE(HV::String::allValues("plain", "char", reference).isEmpty());
}

TEST(StringRegex, VariablePairs)
{
    const QRegularExpression query = HV::Regex::make("&?(?P<VARNAME>[^=]+)=(?P<VARVALUE>[^&]+|)&?", RegexOption::caseless);
    const QHash<QString, QString> pairs = HV::String::allVariablePairs("a=1&b=&a=3&c=x", query);
    EXPECT_EQ(pairs, (QHash<QString, QString> {{"a", "3"}, {"b", ""}, {"c", "x"}}));
    EXPECT_TRUE(HV::String::allVariablePairs("", query).isEmpty());
}

TEST(StringRegex, Components)
{
    const QRegularExpression comma = HV::Regex::make(",");
    struct Case
    {
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {"a,b", {"a", "b"}}, {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"a,,b", {"a", "", "b"}},
        {",", {""}},         {"abc", {"abc"}},     {"", {""}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(HV::String::components(test.text, comma), test.expected) << test.text.toStdString();
    EXPECT_EQ(HV::String::components("a1b22c", HV::Regex::make("[0-9]+")), (QStringList {"a", "b", "c"}));
}

TEST(StringRegex, ReplacingRunsPassesUntilNothingMatches)
{
    EXPECT_EQ(HV::String::replacingOccurrences("a1b22c1", HV::Regex::make("[0-9]+"), "#"), QStringLiteral("a#b#c#"));
    EXPECT_EQ(HV::String::replacingOccurrences("none", HV::Regex::make("[0-9]+"), "#"), QStringLiteral("none"));
    // The replacement is literal: no capture references.
    EXPECT_EQ(HV::String::replacingOccurrences("ab", HV::Regex::make("(a)"), "\\1$1"), QStringLiteral("\\1$1b"));
    EXPECT_EQ(HV::String::replacingOccurrences("", HV::Regex::make("x"), "y"), QString());
}

TEST(StringRegexDeathTest, ProgrammingErrorsStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(HV::Regex::make("(unclosed"), "The pattern \\(unclosed cannot be compiled");
    EXPECT_DEATH(HV::String::components("abc", HV::Regex::make("x*")),
                 "The supplied regex x\\* for components\\(separatedByRegex:\\) is infinite\\.");
    EXPECT_DEATH(HV::String::replacingOccurrences("a1", HV::Regex::make("[0-9]"), "0"),
                 "Replacement matches the regex\\. This would lead to infinite loop\\.");
    EXPECT_DEATH(HV::String::replacingOccurrences("abc", HV::Regex::make("(?=b)"), "y"),
                 "Supplied regex \\(\\?=b\\) is infinite - matches an empty string\\.");
}

TEST(StringRegex, HugeAndOddInputDoNotBreakTheHelpers)
{
    const QString huge = QString(200000, QLatin1Char('a')) + QStringLiteral("1");
    EXPECT_EQ(HV::String::firstOccurrence(huge, HV::Regex::make("[0-9]")), QStringLiteral("1"));
    EXPECT_EQ(HV::String::allOccurrences(huge, HV::Regex::make("a{1000}")).size(), 200);
    // A lone surrogate (text decoded from broken UTF-16) finds nothing rather
    // than crashing.
    const QString broken = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("1");
    EXPECT_NO_FATAL_FAILURE(HV::String::allOccurrences(broken, HV::Regex::make("[0-9]")));
    EXPECT_EQ(HV::String::components(broken, HV::Regex::make(",")), (QStringList {broken}));
}
